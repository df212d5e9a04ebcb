/*
 * Translates the sign dialogs' texts in the "SignDialogs" context and keeps them following the
 * language. For widget texts, each pass stores the English text and the text it showed as dynamic
 * properties on the widget. A later pass that finds the shown text unchanged translates the stored
 * English again; a different text is taken as new English. Table cells keep their English caption,
 * comment or day number in item data roles instead and are rebuilt from those. FollowLanguage
 * attaches an event filter that reruns the pass on each show and language change, and runs one
 * pass at once.
 */
#include "schedlink/forms/sign_dialog_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include "base/date_time.h"
#include "schedlink/windows/transfer_texts.h"

namespace {
// Every lookup here uses this context; the QT_TRANSLATE_NOOP markers in this file name the same
// one, so the extracted texts land where they are looked up.
constexpr const char* kContext = "SignDialogs";
// The roles under which a caption cell keeps its English caption and the
// comment that tells it apart.
constexpr int kEnglishCaptionRole = Qt::UserRole + 41;
constexpr int kCaptionCommentRole = Qt::UserRole + 42;
// The role under which a date cell keeps its day number.
constexpr int kDateRole = Qt::UserRole + 43;

QString Translated(const QString& english) {
    // An empty text stays empty instead of being looked up.
    return english.isEmpty() ? english : SignDialogText(english.toUtf8().constData());
}

// A caption cell's text in the current language, from what the cell keeps.
void RetranslateCaptionCell(QTableWidgetItem* cell) {
    const QByteArray english = cell->data(kEnglishCaptionRole).toString().toUtf8();
    const QByteArray comment = cell->data(kCaptionCommentRole).toString().toUtf8();
    // A cell with no stored comment passes nullptr, the same lookup as a text given without a
    // comment.
    cell->setText(SignDialogText(english.constData(), comment.isEmpty() ? nullptr : comment.constData()));
}

// A date cell's text in the current language, from the day it keeps.
void RetranslateDateCell(QTableWidgetItem* cell) {
    const DateParts d = DecodeDate(cell->data(kDateRole).toDouble());
    // Pads to two digits: 5 becomes "05".
    const auto two = [](int n) { return QString("%1").arg(n, 2, 10, QChar('0')); };
    // The pattern itself is translated, so a language can reorder %1 month, %2 day and %3
    // four-digit year; in English the day 2024-01-05 gives "01.05.2024".
    cell->setText(SignDialogText("%1.%2.%3", "a date of the schedule table: month, day, year")
                      .arg(two(d.month), two(d.day), QString("%1").arg(d.year, 4, 10, QChar('0'))));
}

// Puts one text of a widget in the current language. The English text is
// kept beside the widget, with the text last put there: a different text
// now means the form set a new English text since.
QByteArray EnglishKey(const QByteArray& slot) { return "signDialogEnglish" + slot; }
// Each slot ("title", "text", "tip", "tab0", "column2", ...) has its own pair of properties, so
// one widget keeps several texts apart.
QByteArray ShownKey(const QByteArray& slot) { return "signDialogShown" + slot; }

// Keeps a text's English form and the text shown for it beside the widget.
void Remember(QObject* owner, const QByteArray& slot, const QString& english, const QString& shown) {
    owner->setProperty(EnglishKey(slot).constData(), english);
    owner->setProperty(ShownKey(slot).constData(), shown);
}

template <class Get, class Set>
void Retranslate(QObject* owner, const QByteArray& slot, Get get, Set set) {
    const QString current = get();
    const QVariant shown = owner->property(ShownKey(slot).constData());
    // Example: English "Close" shown as "Fermer". The next pass reads "Fermer", which matches the
    // stored shown text, so "Close" is translated again. Had the form set "Open" meanwhile, it
    // would not match, and "Open" would become the new English.
    const QString english = shown.isValid() && shown.toString() == current
                                ? owner->property(EnglishKey(slot).constData()).toString()
                                : current;
    const QString text = Translated(english);
    Remember(owner, slot, english, text);
    // The properties are refreshed every pass, but the widget is only set when its text would
    // change.
    if (text != current) set(text);
}

void RetranslateForm(QWidget* form) {
    // The title is kept under its own slot, apart from the loop. The form itself is prepended to
    // the list, so its tool tip is covered as well.
    Retranslate(form, "title", [form] { return form->windowTitle(); }, [form](const QString& t) { form->setWindowTitle(t); });
    QList<QWidget*> widgets = form->findChildren<QWidget*>();
    widgets.prepend(form);
    for (QWidget* w : widgets) {
        // Widgets with no tool tip store nothing for it.
        if (!w->toolTip().isEmpty())
            Retranslate(w, "tip", [w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); });
        if (auto* l = qobject_cast<QLabel*>(w)) {
            Retranslate(l, "text", [l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            Retranslate(b, "text", [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            Retranslate(g, "text", [g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // Tab texts are keyed by position, one slot per index.
            for (int i = 0; i < tabs->count(); ++i)
                Retranslate(tabs, "tab" + QByteArray::number(i), [tabs, i] { return tabs->tabText(i); },
                            [tabs, i](const QString& t) { tabs->setTabText(i, t); });
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            QTreeWidgetItem* header = tree->headerItem();
            // The header item may be null; its columns are keyed by index as tabs are.
            for (int c = 0; header && c < header->columnCount(); ++c)
                Retranslate(tree, "column" + QByteArray::number(c), [header, c] { return header->text(c); },
                            [header, c](const QString& t) { header->setText(c, t); });
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (QTableWidgetItem* item = table->item(r, c)) {
                        // Only cells marked by SetCaptionCell or SetDateCell are rewritten; any
                        // other cell keeps its text.
                        if (item->data(kEnglishCaptionRole).isValid()) RetranslateCaptionCell(item);
                        if (item->data(kDateRole).isValid()) RetranslateDateCell(item);
                    }
        }
    }
}

// Retranslates its form when the form is shown or the language changes.
class TLanguageFollower : public QObject {
public:
    // As a child of the form, the follower is destroyed with it.
    explicit TLanguageFollower(QWidget* form) : QObject(form), form_(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && (event->type() == QEvent::LanguageChange || event->type() == QEvent::Show))
            RetranslateForm(form_);
        // Returning false lets the show and language-change events go on to the form.
        return false;
    }

private:
    QWidget* form_;
};

}  // namespace

QString SignDialogText(const char* english, const char* comment) {
    return QCoreApplication::translate(kContext, english, comment);
}

std::string SignDialogMessage(const std::string& english) {
    // Messages with a name in them, kept as it is (%1).
    return TranslatedLine(kContext, english,
                          {QT_TRANSLATE_NOOP("SignDialogs", "%1 delete Error..."),
                           QT_TRANSLATE_NOOP("SignDialogs", "%1 is deleted..."),
                           QT_TRANSLATE_NOOP("SignDialogs", "%1 does not exist..."),
                           QT_TRANSLATE_NOOP("SignDialogs", "%1 already exists. Do you want to replace it?"),
                           QT_TRANSLATE_NOOP("SignDialogs", "%1 cannot be started."),
                           QT_TRANSLATE_NOOP("SignDialogs", "'%1' is not a valid integer value"),
                           QT_TRANSLATE_NOOP("SignDialogs", "Wrong version!!  need signplayer V%1 and above..."),
                           QT_TRANSLATE_NOOP("SignDialogs", "SIGN VIEWER %1"),
                           QT_TRANSLATE_NOOP("SignDialogs", "%1  write error...")})
        .toStdString();
}

void FollowLanguage(QWidget* form) {
    // The form owns the follower through its QObject parent, so the pointer is not kept.
    new TLanguageFollower(form);
    // The first pass runs now; the follower reruns it on each later show.
    RetranslateForm(form);
}

void SetSignDialogText(QAbstractButton* button, const char* english) {
    const QString text = SignDialogText(english);
    // Storing the English with the shown text makes the next pass translate from the English,
    // instead of taking the translated text as new English.
    Remember(button, "text", QString::fromUtf8(english), text);
    button->setText(text);
}

void SetDateCell(QTableWidgetItem* cell, double date) {
    // The day number kept under kDateRole is also what marks the cell for later passes.
    cell->setData(kDateRole, date);
    RetranslateDateCell(cell);
}

void SetCaptionCell(QTableWidgetItem* cell, const char* english, const char* comment) {
    cell->setData(kEnglishCaptionRole, QString::fromUtf8(english));
    // The comment is stored only when given; an absent one reads back empty and is looked up as
    // nullptr.
    if (comment) cell->setData(kCaptionCommentRole, QString::fromUtf8(comment));
    RetranslateCaptionCell(cell);
}
