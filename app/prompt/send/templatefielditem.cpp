/*
 * Backs one control of the template form: it holds a field, tells the control how to look and
 * turns the user's input into the field's text. That text, kept in the field's controller, is the
 * shared state; chosen options, checked state, slider value, swatch and date are parsed from it on
 * demand. The constructor lets setUp bring the starting text into a form the control can show.
 * User actions then check for preview, build the new text, put it in the controller and report it
 * through the change callback.
 */
#include "prompt/send/templatefielditem.h"

#include "i18n/translationregistry.h"
#include "templates/templatedatetime.h"
#include "templates/templatevalues.h"

#include <QSet>

#include <cmath>

namespace send {

using templates::TemplateFieldType;
namespace values = templates::values;

namespace {

constexpr int kDefaultMinLines = 3;
constexpr int kDefaultMaxLines = 25;
constexpr double kDefaultSliderRange = 100;
// Above this many steps sliderDivisions returns 0 instead of a count: 0 to 100 by 0.01 would need
// 10000.
constexpr int kMaxSliderDivisions = 1000;
// Fills the date part of time-only values, because a QDateTime without a valid date is itself
// invalid.
const QDate kTimeOnlyDate(2000, 1, 1);

std::optional<double> readReal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Digits before the first point, without a leading minus; at least 1.
int integerDigits(const QString &text)
{
    QString t = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0)
        t.truncate(point);
    return std::max<int>(1, int(t.size()));
}

int decimalsAfterPoint(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// Builds a text as long as the widest number to expect: a sign, 3 digits and 2 decimals give
// "-888.88".
QString numberSample(bool sign, int digits, int decimals)
{
    QString sample = sign ? QStringLiteral("-") : QString();
    sample += QString(digits, QLatin1Char('8'));
    if (decimals > 0)
        sample += QLatin1Char('.') + QString(decimals, QLatin1Char('8'));
    return sample;
}

} // namespace

TemplateFieldItem::TemplateFieldItem(templates::TemplateFieldPtr field, bool preview, QObject *parent)
    : QObject(parent)
    , m_field(std::move(field))
    , m_preview(preview)
{
    const auto &texts = currentTranslations().templateForm();
    if (!m_field->isOptional())
        m_label = m_field->name();
    else
        m_label = m_field->name().isEmpty() ? texts.optionalLabel() : texts.optionalSuffix(m_field->name());
    connect(&m_field->controller(), &templates::TemplateFieldController::textChanged, this,
        &TemplateFieldItem::textChanged);
    setUp();
}

void TemplateFieldItem::setMissing(bool missing)
{
    if (missing == m_missing)
        return;
    m_missing = missing;
    emit missingChanged();
}

QString TemplateFieldItem::kind() const { return templates::toString(m_field->kind()).section(QLatin1Char('.'), -1); }

QString TemplateFieldItem::control() const
{
    // Without a default branch, a kind not listed here ends up as "input", like text, number and
    // stepper.
    switch (m_field->kind()) {
    case TemplateFieldType::Dropdown:
        return QStringLiteral("dropdown");
    case TemplateFieldType::Multiselect:
        return QStringLiteral("multiselect");
    case TemplateFieldType::Select:
        return QStringLiteral("select");
    case TemplateFieldType::Radio:
        return QStringLiteral("radio");
    case TemplateFieldType::Cycler:
        return QStringLiteral("cycler");
    case TemplateFieldType::Checkbox:
        return QStringLiteral("checkbox");
    case TemplateFieldType::Switchbox:
        return QStringLiteral("switch");
    case TemplateFieldType::Toggle:
        return QStringLiteral("toggle");
    case TemplateFieldType::Slider:
        return QStringLiteral("slider");
    case TemplateFieldType::Color:
        return QStringLiteral("color");
    case TemplateFieldType::Date:
    case TemplateFieldType::Time:
    case TemplateFieldType::Datetime:
        return QStringLiteral("datetime");
    case TemplateFieldType::Text:
    case TemplateFieldType::Number:
    case TemplateFieldType::Stepper:
        break;
    }
    return QStringLiteral("input");
}

// A stepper's text cannot be typed, cleared or pasted over, but stepNumber and normalizeNumber
// still change it; they test m_preview instead of readOnly for that reason.
bool TemplateFieldItem::readOnly() const { return m_preview || m_field->kind() == TemplateFieldType::Stepper; }

bool TemplateFieldItem::numeric() const
{
    return m_field->kind() == TemplateFieldType::Number || m_field->kind() == TemplateFieldType::Stepper;
}

int TemplateFieldItem::minLines() const
{
    if (!multiLine())
        return 1;
    const auto lines = m_field->settings().minLines;
    return lines && *lines >= 1 ? *lines : kDefaultMinLines;
}

int TemplateFieldItem::maxLines() const
{
    if (!multiLine())
        return 1;
    const auto lines = m_field->settings().maxLines;
    // Never below minLines: a minimum of 30 with no maximum set gives 30, not 25.
    return std::max(lines && *lines >= 1 ? *lines : kDefaultMaxLines, minLines());
}

QString TemplateFieldItem::numberFilter() const
{
    if (m_field->kind() != TemplateFieldType::Number)
        return QString();
    const auto min = m_field->settings().min;
    // Both patterns match unfinished input such as an empty text or "5.", so typing is not blocked
    // halfway; the minus is refused when the minimum is 0 or more.
    return min && *min >= 0 ? QStringLiteral("^\\d*\\.?\\d*$") : QStringLiteral("^-?\\d*\\.?\\d*$");
}

double TemplateFieldItem::sliderMin() const { return m_field->settings().min.value_or(0); }

double TemplateFieldItem::sliderMax() const
{
    const double min = sliderMin();
    // A missing maximum lies 100 above the minimum, so 50 gives 150. One at or below the minimum
    // becomes minimum + 1, which keeps the range from being empty or negative for the divisions
    // below.
    const double max = m_field->settings().max.value_or(min + kDefaultSliderRange);
    return max > min ? max : min + 1;
}

double TemplateFieldItem::sliderStep() const
{
    double step = m_field->settings().step.value_or(1);
    if (step <= 0)
        step = 1;
    return std::min(step, sliderMax() - sliderMin());
}

int TemplateFieldItem::sliderDivisions() const
{
    const double count = std::round((sliderMax() - sliderMin()) / sliderStep());
    return count >= 1 && count <= kMaxSliderDivisions ? int(count) : 0;
}

QString TemplateFieldItem::sliderSample() const
{
    // The longest text sits at one end of the range: -5 to 100 without decimals takes the sign
    // from one end and three digits from the other, giving "-888".
    const QString low = formatSliderValue(snapSliderValue(sliderMin()));
    const QString high = formatSliderValue(snapSliderValue(sliderMax()));
    const bool sign = low.startsWith(QLatin1Char('-')) || high.startsWith(QLatin1Char('-'));
    const int digits = std::max(integerDigits(low), integerDigits(high));
    const int decimals = values::effectivePrecision(m_field->settings().precision, m_field->settings().step).value_or(0);
    return numberSample(sign, digits, decimals);
}

QString TemplateFieldItem::stepperSample() const
{
    const auto &s = m_field->settings();
    QStringList texts{ stepperDisplayText(), clampFormatNumber(s.defaultValue) };
    if (s.min)
        texts << values::formatNumberValue(*s.min, s.precision, s.step);
    if (s.max)
        texts << values::formatNumberValue(*s.max, s.precision, s.step);
    texts.removeAll(QString());
    if (texts.isEmpty())
        texts << QStringLiteral("0");
    int digits = 1;
    int decimals = values::effectivePrecision(s.precision, s.step).value_or(0);
    bool sign = !s.min || *s.min < 0;
    for (const QString &t : std::as_const(texts)) {
        digits = std::max(digits, integerDigits(t));
        decimals = std::max(decimals, decimalsAfterPoint(t));
        sign = sign || t.startsWith(QLatin1Char('-'));
    }
    return numberSample(sign, digits, decimals);
}

QString TemplateFieldItem::dateTimeKind() const
{
    const auto kind = templates::dateTimeKindOf(m_field->kind());
    return kind ? templates::toString(*kind).section(QLatin1Char('.'), -1) : QString();
}

// -1 means the text is none of the options; stepping treats that as position 0.
int TemplateFieldItem::chosenIndex() const { return m_field->optionIndex().value(text(), -1); }

QStringList TemplateFieldItem::selectedOptions() const
{
    // Splitting an empty text would yield one empty option instead of none.
    if (m_field->kind() != TemplateFieldType::Multiselect || text().isEmpty())
        return {};
    return text().split(values::kListSeparatorChar);
}

bool TemplateFieldItem::checked() const { return isTruthyText(text()); }

double TemplateFieldItem::sliderValue() const { return readReal(text()).value_or(sliderMin()); }

bool TemplateFieldItem::canDecrement() const
{
    const auto min = m_field->settings().min;
    // Compares the value on display, so an empty text is judged by the default it falls back to.
    // Without a minimum, stepping down stays allowed outside preview.
    return !readOnlyPreviewGuard() && !(min && readReal(stepperDisplayText()).value_or(0) <= *min);
}

bool TemplateFieldItem::canIncrement() const
{
    const auto max = m_field->settings().max;
    return !readOnlyPreviewGuard() && !(max && readReal(stepperDisplayText()).value_or(0) >= *max);
}

bool TemplateFieldItem::canStepPrevious() const
{
    // An unknown text counts as the first option, so there is no previous one. stepChoice itself
    // wraps round and does not ask this.
    return m_field->options().size() >= 2 && std::max(chosenIndex(), 0) > 0;
}

bool TemplateFieldItem::canStepNext() const
{
    const qsizetype count = m_field->options().size();
    return count >= 2 && std::max(chosenIndex(), 0) < count - 1;
}

bool TemplateFieldItem::hasSwatch() const { return values::parseColorValue(text()).has_value(); }

QColor TemplateFieldItem::swatch() const
{
    const auto argb = values::parseColorValue(text());
    // fromRgba keeps the alpha, which the QColor(QRgb) constructor would drop.
    return argb ? QColor::fromRgba(*argb) : QColor();
}

bool TemplateFieldItem::isTruthyText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes")
        || t == QLatin1String("on");
}

double TemplateFieldItem::snapSliderValue(double value) const
{
    const double min = sliderMin();
    const double max = sliderMax();
    const double step = sliderStep();
    double x = std::clamp(value, min, max);
    // Steps are counted from the minimum, not from 0: with 5 to 50 by 10, 22 becomes 5 + 2 * 10 =
    // 25. The second clamp catches the top end, where 50 rounds to 5 steps and so to 55, and
    // returns 50.
    if (step > 0)
        x = std::clamp(min + std::round((x - min) / step) * step, min, max);
    // Multiplying by a fractional step leaves binary remainders (3 * 0.1 is 0.30000000000000004),
    // so rounding comes last.
    return values::roundToPrecision(x, m_field->settings().precision, m_field->settings().step);
}

QString TemplateFieldItem::formatSliderValue(double value) const
{
    return values::formatNumberValue(value, m_field->settings().precision, m_field->settings().step);
}

// An empty result means the text was no number, and stepperDisplayText relies on that to try its
// next source.
QString TemplateFieldItem::clampFormatNumber(const QString &text) const
{
    auto value = readReal(text);
    if (!value)
        return QString();
    const auto &s = m_field->settings();
    if (s.min)
        value = std::max(*value, *s.min);
    if (s.max)
        value = std::min(*value, *s.max);
    return values::formatNumberValue(*value, s.precision, s.step);
}

// Tries the text, then the default, then the minimum, then 0. With text "abc", default "150" and a
// maximum of 100, the default wins and shows as 100.
QString TemplateFieldItem::stepperDisplayText() const
{
    QString display = clampFormatNumber(text());
    if (display.isEmpty())
        display = clampFormatNumber(m_field->defaultValue());
    if (display.isEmpty()) {
        const auto min = m_field->settings().min;
        // 17 significant digits carry a double through text and back unchanged.
        display = min ? clampFormatNumber(QString::number(*min, 'g', 17)) : QStringLiteral("0");
    }
    return display;
}

QString TemplateFieldItem::resolveChoiceValue(const QString &text) const
{
    const QStringList &options = m_field->options();
    if (options.isEmpty())
        return QString();
    // The match is exact; any other text gives way to the first option, so a choice field with
    // options starts with one chosen.
    return m_field->optionIndex().contains(text) ? text : options.first();
}

// Rewrites the starting text once, without calling the change callback, so that control and text
// agree from the start. Choices, numbers, sliders and switches get a usable value whatever the
// text was; unreadable colours and dates are left as they are.
void TemplateFieldItem::setUp()
{
    const auto &s = m_field->settings();
    templates::TemplateFieldController &controller = m_field->controller();
    if (controller.isDisposed())
        return;
    switch (m_field->kind()) {
    case TemplateFieldType::Dropdown:
    case TemplateFieldType::Select:
    case TemplateFieldType::Radio:
    case TemplateFieldType::Cycler:
        controller.syncText(resolveChoiceValue(text()));
        break;
    case TemplateFieldType::Multiselect:
        // Read with the field's own separator but joined with kListSeparatorChar, the one
        // selectedOptions splits on; the two must stay the same.
        controller.syncText(values::parseSelectedOptions(text(), s.options, &m_field->optionIndex(), s.separator)
                                .join(values::kListSeparatorChar));
        break;
    case TemplateFieldType::Checkbox:
    case TemplateFieldType::Switchbox:
    case TemplateFieldType::Toggle:
        controller.syncText(isTruthyText(text()) ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case TemplateFieldType::Slider: {
        const double start = readReal(text()).value_or(readReal(s.defaultValue).value_or(sliderMin()));
        controller.syncText(formatSliderValue(snapSliderValue(start)));
        break;
    }
    case TemplateFieldType::Number:
    case TemplateFieldType::Stepper:
        controller.syncText(stepperDisplayText());
        break;
    case TemplateFieldType::Color:
        if (const QString formatted = values::formatColorFieldValue(text(), s.colorFormat); !formatted.isEmpty())
            controller.syncText(formatted);
        break;
    case TemplateFieldType::Date:
    case TemplateFieldType::Time:
    case TemplateFieldType::Datetime:
        if (const auto value = parsedDateTime()) {
            if (const QString formatted = formatDateTime(*value); !formatted.isEmpty())
                controller.syncText(formatted);
        }
        break;
    case TemplateFieldType::Text:
        break;
    }
}

bool TemplateFieldItem::readOnlyPreviewGuard() const { return m_preview; }

void TemplateFieldItem::write(const QString &text) { m_field->controller().syncText(text); }

void TemplateFieldItem::report(const QString &text)
{
    // The owner need not have set a callback. Actions put the text in the controller first, so the
    // callback finds it there.
    if (m_onChanged)
        m_onChanged(*m_field, text);
}

// Unlike chooseOption, this reports even when the option is already the chosen one.
void TemplateFieldItem::chooseDropdown(const QString &option)
{
    if (m_preview || option.isEmpty() || !m_field->optionIndex().contains(option))
        return;
    write(option);
    report(option);
}

void TemplateFieldItem::chooseOption(const QString &option)
{
    if (m_preview || option == text() || !m_field->optionIndex().contains(option))
        return;
    write(option);
    report(option);
}

void TemplateFieldItem::toggleOption(const QString &option, bool selected)
{
    if (m_preview || !m_field->optionIndex().contains(option))
        return;
    const QStringList current = selectedOptions();
    QSet<QString> chosen(current.cbegin(), current.cend());
    if (selected)
        chosen.insert(option);
    else
        chosen.remove(option);
    // Rebuilt in the order of the field's options, not of the clicks: with options A, B, C and C
    // selected, adding A gives A, C. Repeated options and texts that are no option drop out.
    QStringList ordered;
    for (const QString &o : m_field->options())
        if (chosen.contains(o) && !ordered.contains(o))
            ordered.append(o);
    write(ordered.join(values::kListSeparatorChar));
    report(text());
}

void TemplateFieldItem::stepChoice(int delta)
{
    const QStringList &options = m_field->options();
    if (m_preview || options.isEmpty())
        return;
    const qsizetype count = options.size();
    const qsizetype position = std::max(chosenIndex(), 0);
    // C++ keeps the sign in %, so count is added back: from position 0 of 3, a delta of -1 gives
    // (-1 + 3) % 3 = 2, the last option.
    const QString next = options.at(((position + delta) % count + count) % count);
    if (next == text())
        return;
    write(next);
    report(next);
}

void TemplateFieldItem::setChecked(bool value)
{
    if (m_preview)
        return;
    const QString t = value ? QStringLiteral("true") : QStringLiteral("false");
    write(t);
    report(t);
}

void TemplateFieldItem::moveSlider(double value)
{
    if (m_preview)
        return;
    const QString t = formatSliderValue(snapSliderValue(value));
    write(t);
    report(t);
}

void TemplateFieldItem::typeText(const QString &text)
{
    if (m_preview || readOnly())
        return;
    // Typed text is stored as it is, out of range or unfinished; with a minimum of 10 the "1" of
    // "15" must survive until normalizeNumber.
    m_field->controller().setText(text, int(text.size()));
    report(text);
}

void TemplateFieldItem::stepNumber(bool up)
{
    if (m_preview || !numeric())
        return;
    const auto &s = m_field->settings();
    const double amount = s.step && *s.step > 0 ? *s.step : 1;
    // Counts from the value on display, not the raw text: an empty text with default 5 and step 2
    // goes up to 7, or to 6 if that is the maximum.
    double value = readReal(stepperDisplayText()).value_or(0) + (up ? amount : -amount);
    if (s.min)
        value = std::max(value, *s.min);
    if (s.max)
        value = std::min(value, *s.max);
    const QString t = values::formatNumberValue(value, s.precision, s.step);
    m_field->controller().replaceText(t);
    report(t);
}

void TemplateFieldItem::normalizeNumber()
{
    if (m_preview || !numeric())
        return;
    // Replaces what was typed with the value stepperDisplayText settles on; an emptied field with
    // no default and a minimum of 3 becomes "3".
    const QString t = stepperDisplayText();
    write(t);
    report(t);
}

void TemplateFieldItem::clearText()
{
    if (m_preview || readOnly())
        return;
    m_field->controller().replaceText(QString());
    report(QString());
}

void TemplateFieldItem::pasteText(const QString &clipboardText)
{
    if (m_preview || readOnly())
        return;
    // An empty clipboard keeps the present text and signals a failure instead of clearing the
    // field.
    if (clipboardText.isEmpty()) {
        if (m_onPasteFailure)
            m_onPasteFailure();
        return;
    }
    const QString t = multiLine() ? clipboardText : values::singleLinePasteText(clipboardText);
    m_field->controller().replaceText(t);
    report(t);
}

bool TemplateFieldItem::colorPickerAllowsAlpha() const
{
    switch (m_field->settings().colorFormat) {
    case templates::TemplateColorFormat::Hex:
    case templates::TemplateColorFormat::Rgb:
        return false;
    case templates::TemplateColorFormat::Hexa:
    case templates::TemplateColorFormat::Argb:
    case templates::TemplateColorFormat::Rgba:
        return true;
    case templates::TemplateColorFormat::Auto:
        break;
    }
    // Auto goes by the present colour: alpha is offered when the colour is already partly
    // transparent, not when it is opaque or unreadable.
    const auto current = values::parseColorValue(text());
    return current && qAlpha(*current) < 255;
}

QColor TemplateFieldItem::colorPickerStart() const
{
    const QColor current = swatch();
    return current.isValid() ? current : QColor::fromRgba(kEmptyColorPickerStart);
}

void TemplateFieldItem::pickColor(const QColor &color)
{
    if (m_preview || !color.isValid())
        return;
    // rgba() carries the picked alpha; rgb() would give an opaque colour.
    const QString t = values::formatColorValue(color.rgba(), m_field->settings().colorFormat);
    write(t);
    report(t);
}

std::optional<QDateTime> TemplateFieldItem::parsedDateTime() const
{
    const auto kind = templates::dateTimeKindOf(m_field->kind());
    if (!kind)
        return std::nullopt;
    const auto moment = templates::datetime::parseDateTimeText(*kind, m_field->settings().format, text());
    if (!moment)
        return std::nullopt;
    return QDateTime(moment->date, QTime(moment->hour, moment->minute));
}

QString TemplateFieldItem::formatDateTime(const QDateTime &value) const
{
    const auto kind = templates::dateTimeKindOf(m_field->kind());
    if (!kind)
        return QString();
    const QString pattern = templates::datetime::dateTimePatternFor(*kind, m_field->settings().format);
    const templates::TemplateMoment moment{ value.date(), value.time().hour(), value.time().minute() };
    // Seconds are not carried over. A pattern that cannot format the value gives an empty text, on
    // which setUp and pickDateTime leave the field as it was.
    return templates::datetime::compiledPattern(pattern).format(moment).value_or(QString());
}

QDateTime TemplateFieldItem::pickerStart() const
{
    if (const auto value = parsedDateTime())
        return *value;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_field->kind() == TemplateFieldType::Time)
        return QDateTime(kTimeOnlyDate, QTime(now.time().hour(), now.time().minute()));
    return now;
}

void TemplateFieldItem::pickDateTime(const QDate &date, int hour, int minute)
{
    if (m_preview)
        return;
    QDateTime value;
    // Each kind uses just its own parts: a date is stored at midnight and a time on kTimeOnlyDate,
    // so the arguments a kind does not use have no effect.
    switch (m_field->kind()) {
    case TemplateFieldType::Date:
        value = QDateTime(date, QTime(0, 0));
        break;
    case TemplateFieldType::Time:
        value = QDateTime(kTimeOnlyDate, QTime(hour, minute));
        break;
    case TemplateFieldType::Datetime:
        value = QDateTime(date, QTime(hour, minute));
        break;
    default:
        return;
    }
    const QString t = formatDateTime(value);
    if (t.isEmpty())
        return;
    write(t);
    report(t);
}

} // namespace send
