#pragma once
// The texts of a form's controls, kept with their English source so that a
// change of language (QEvent::LanguageChange) puts the translations in
// place. Sources are marked with QT_TRANSLATE_NOOP(context, text) for the
// translation tools; the context is the form's class name.
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QWidget;

class TFormTexts {
public:
    explicit TFormTexts(const char* context) : context_(context) {}

    // The translation of a source text in this form's context.
    QString Tr(const char* source) const;

    // Each sets the text now and again at every Retranslate.
    void Set(QLabel* label, const char* source);
    void Set(QAbstractButton* button, const char* source);
    void Set(QGroupBox* box, const char* source);
    void Set(QAction* action, const char* source);
    void Set(QMenu* menu, const char* source);
    void Title(QWidget* window, const char* source);
    // Set, giving back the control.
    template <typename W>
    W* Own(W* control, const char* source) {
        Set(control, source);
        return control;
    }
    // A new label with a translated text.
    QLabel* Label(QWidget* parent, const char* source);

    void Retranslate();

private:
    void Keep(std::function<void()> apply);
    const char* context_;
    std::vector<std::function<void()>> setters_;
};
