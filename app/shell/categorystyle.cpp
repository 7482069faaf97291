#include "categorystyle.h"

const QList<qint64> &categoryPalette()
{
    // red, pink, purple, deep purple, indigo, blue, light blue, cyan, teal,
    // green, light green, lime, yellow, amber, orange, deep orange, brown,
    // blue grey, grey.
    static const QList<qint64> palette{0xF44336, 0xE91E63, 0x9C27B0, 0x673AB7, 0x3F51B5, 0x2196F3, 0x03A9F4,
                                       0x00BCD4, 0x009688, 0x4CAF50, 0x8BC34A, 0xCDDC39, 0xFFEB3B, 0xFFC107,
                                       0xFF9800, 0xFF5722, 0x795548, 0x607D8B, 0x9E9E9E};
    return palette;
}

const QList<qint64> &categoryIconCodes()
{
    static const QList<qint64> icons{
        // folder, folder-open, star, heart, tag, label, bookmark, lightbulb,
        // pencil, pen, brush, palette, code-braces, laptop, monitor, cellphone,
        // email, message, chat, comment-quote, share-variant, link.
        983627, 984944, 984270, 983761, 984313, 983829, 983232, 983861, 984043, 984042, 983267, 984024, 983401,
        983842, 983929, 983324, 983534, 983905, 985977, 987169, 984215, 983863,
        // The icons of the sample categories that the list above lacks: web,
        // school, flower, movie, trophy, chart-bar, briefcase.
        984479, 984180, 983626, 983937, 984376, 983336, 983254,
        // code-tags, image, video, dumbbell, rocket-launch, magnify, music,
        // camera, book-open-variant, cart, airplane, home, account, calendar,
        // chart-line, gamepad-variant, food, flask, earth, currency-usd,
        // bullhorn, robot, file-document-outline, brain.
        983412, 983785, 984423, 983526, 988382, 983881, 984922, 983296, 988407, 983312, 983069, 983772, 983044,
        983277, 983338, 983703, 983642, 983187, 983527, 983489, 983270, 984745, 985582, 985553};
    return icons;
}

qint64 categoryIconFromCode(qint64 code)
{
    return categoryIconCodes().contains(code) ? code : kDefaultCategoryIcon;
}
