#pragma once
// The model behind one input control of the template form. It wraps a
// template field and is the only writer of the field's text: every control
// of the form (drop-down, chips, radio group, cycler, check box, switch,
// toggle, slider, text/number input, colour and date/time fields) shows the
// item's properties and calls its operations. Construction brings the
// field's text into the control's canonical form without reporting it; an
// operation in answer to the user writes the new text and then reports it
// once through the change call-back. In preview mode every change is
// ignored.

#include "templates/templatefield.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace send {

class TemplateFieldItem final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the send page's model for each field of the form")
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString control READ control CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QStringList options READ options CONSTANT)
    Q_PROPERTY(bool fullWidth READ fullWidth CONSTANT)
    Q_PROPERTY(bool inlineMark READ inlineMark CONSTANT)
    Q_PROPERTY(bool preview READ preview CONSTANT)
    Q_PROPERTY(bool readOnly READ readOnly CONSTANT)
    Q_PROPERTY(bool numeric READ numeric CONSTANT)
    Q_PROPERTY(bool multiLine READ multiLine CONSTANT)
    Q_PROPERTY(int minLines READ minLines CONSTANT)
    Q_PROPERTY(int maxLines READ maxLines CONSTANT)
    Q_PROPERTY(QString numberFilter READ numberFilter CONSTANT)
    Q_PROPERTY(double sliderMin READ sliderMin CONSTANT)
    Q_PROPERTY(double sliderMax READ sliderMax CONSTANT)
    Q_PROPERTY(double sliderStep READ sliderStep CONSTANT)
    Q_PROPERTY(int sliderDivisions READ sliderDivisions CONSTANT)
    Q_PROPERTY(QString sliderSample READ sliderSample CONSTANT)
    Q_PROPERTY(QString stepperSample READ stepperSample NOTIFY textChanged)
    Q_PROPERTY(QString dateTimeKind READ dateTimeKind CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool missing READ missing NOTIFY missingChanged)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY textChanged)
    Q_PROPERTY(QStringList selectedOptions READ selectedOptions NOTIFY textChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY textChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY textChanged)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY textChanged)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY textChanged)
    Q_PROPERTY(bool canStepPrevious READ canStepPrevious NOTIFY textChanged)
    Q_PROPERTY(bool canStepNext READ canStepNext NOTIFY textChanged)
    Q_PROPERTY(bool hasSwatch READ hasSwatch NOTIFY textChanged)
    Q_PROPERTY(QColor swatch READ swatch NOTIFY textChanged)

public:
    using ChangeCallback = std::function<void(const templates::TemplateField &, const QString &)>;
    using PasteFailure = std::function<void()>;

    TemplateFieldItem(templates::TemplateFieldPtr field, bool preview, QObject *parent = nullptr);

    const templates::TemplateFieldPtr &field() const { return m_field; }
    void setChangeCallback(ChangeCallback callback) { m_onChanged = std::move(callback); }
    // Called when a paste finds nothing on the clipboard.
    void setPasteFailure(PasteFailure callback) { m_onPasteFailure = std::move(callback); }
    void setMissing(bool missing);

    QString kind() const;
    QString control() const;
    QString name() const { return m_field->name(); }
    QString label() const { return m_label; }
    QStringList options() const { return m_field->options(); }
    bool fullWidth() const { return m_field->settings().block; }
    bool inlineMark() const { return m_field->settings().inlineMark; }
    bool preview() const { return m_preview; }
    bool readOnly() const;
    bool numeric() const;
    bool multiLine() const { return fullWidth() && !numeric(); }
    int minLines() const;
    int maxLines() const;
    QString numberFilter() const;
    double sliderMin() const;
    double sliderMax() const;
    double sliderStep() const;
    int sliderDivisions() const;
    QString sliderSample() const;
    QString stepperSample() const;
    QString dateTimeKind() const;
    QString text() const { return m_field->controller().text(); }
    bool missing() const { return m_missing; }
    int chosenIndex() const;
    QStringList selectedOptions() const;
    bool checked() const;
    double sliderValue() const;
    bool canDecrement() const;
    bool canIncrement() const;
    bool canStepPrevious() const;
    bool canStepNext() const;
    bool hasSwatch() const;
    QColor swatch() const;

    // Choices. The drop-down reports every choice, also the shown one; the
    // select and radio controls ignore a tap on the chosen option.
    Q_INVOKABLE void chooseDropdown(const QString &option);
    Q_INVOKABLE void chooseOption(const QString &option);
    Q_INVOKABLE void toggleOption(const QString &option, bool selected);
    Q_INVOKABLE void stepChoice(int delta);
    Q_INVOKABLE void setChecked(bool value);
    // Slider: the position the user dragged to, snapped to the step.
    Q_INVOKABLE void moveSlider(double value);
    // Text and number input.
    Q_INVOKABLE void typeText(const QString &text);
    Q_INVOKABLE void stepNumber(bool up);
    Q_INVOKABLE void normalizeNumber();
    Q_INVOKABLE void clearText();
    Q_INVOKABLE void pasteText(const QString &clipboardText);
    // Colour.
    Q_INVOKABLE bool colorPickerAllowsAlpha() const;
    // The field's colour; opaque red (0xFFF44336) while the field is empty.
    Q_INVOKABLE QColor colorPickerStart() const;
    static constexpr QRgb kEmptyColorPickerStart = 0xFFF44336;
    Q_INVOKABLE void pickColor(const QColor &color);
    // Date and time: the picker's start, and a picked value.
    Q_INVOKABLE QDateTime pickerStart() const;
    Q_INVOKABLE void pickDateTime(const QDate &date, int hour, int minute);

    // Helpers shared with the tests.
    static bool isTruthyText(const QString &text);
    double snapSliderValue(double value) const;
    QString formatSliderValue(double value) const;
    QString clampFormatNumber(const QString &text) const;
    QString stepperDisplayText() const;

signals:
    void textChanged();
    void missingChanged();

private:
    void setUp();
    bool readOnlyPreviewGuard() const;
    void write(const QString &text);
    void report(const QString &text);
    QString resolveChoiceValue(const QString &text) const;
    std::optional<QDateTime> parsedDateTime() const;
    QString formatDateTime(const QDateTime &value) const;

    templates::TemplateFieldPtr m_field;
    bool m_preview = false;
    bool m_missing = false;
    QString m_label;
    ChangeCallback m_onChanged;
    PasteFailure m_onPasteFailure;
};

} // namespace send
