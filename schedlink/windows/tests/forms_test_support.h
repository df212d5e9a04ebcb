#pragma once
// A Qt application for the form tests and a recorder of the dialogs'
// messages.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "transfer/send_files.h"

namespace forms_test {

inline void EnsureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "schedlink_forms_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Records every message box instead of showing it.
class TRecordingDialogUi : public TNullSendFilesUi {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + "|" + text);
    }
    std::vector<std::string> messages;
};

// Runs the action on every pass of the event loop until it returns true
// (then stops): used to work a modal window from the test.
inline void WhenShown(const std::function<bool()>& action) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (action()) timer->deleteLater(), timer->stop();
    });
    timer->start();
}

// A calendar's month and year come from the locale, not from the program's
// texts.
inline bool InCalendar(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p)) return true;
    return false;
}

// Where -> text of every caption, label, button, group box, tab and column
// header the windows show (buttons that show only an icon have none).
inline std::map<std::string, QString> ShownTexts(const std::vector<QWidget*>& windows) {
    std::map<std::string, QString> texts;
    for (size_t i = 0; i < windows.size(); ++i) {
        QWidget* w = windows[i];
        const std::string where = "window " + std::to_string(i);
        texts[where + " title"] = w->windowTitle();
        int n = 0;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible()) texts[where + " label " + std::to_string(n++)] = l->text();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty() && !InCalendar(b)) texts[where + " button " + std::to_string(n++)] = b->text();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->isVisible()) texts[where + " group " + std::to_string(n++)] = g->title();
        for (QTabBar* t : w->findChildren<QTabBar*>())
            for (int k = 0; t->isVisible() && k < t->count(); ++k)
                texts[where + " tab " + std::to_string(n++)] = t->tabText(k);
        for (QTreeWidget* t : w->findChildren<QTreeWidget*>())
            for (int k = 0; t->isVisible() && !t->isHeaderHidden() && k < t->columnCount(); ++k)
                texts[where + " column " + std::to_string(n++)] = t->headerItem()->text(k);
        // Table cells, the items of the lists that drop down, and the lines
        // of read-only texts (reports).
        for (QTableWidget* t : w->findChildren<QTableWidget*>())
            for (int r = 0; t->isVisible() && r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (QTableWidgetItem* item = t->item(r, c))
                        texts[where + " cell " + std::to_string(n) + ":" + std::to_string(r) + "," + std::to_string(c)] =
                            item->text();
        ++n;
        for (QComboBox* b : w->findChildren<QComboBox*>())
            for (int k = 0; b->isVisible() && k < b->count(); ++k)
                texts[where + " item " + std::to_string(n++)] = b->itemText(k);
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isReadOnly()) texts[where + " shown " + std::to_string(n++)] = e->text();
        for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>()) {
            const QStringList lines = e->toPlainText().split('\n');
            for (int k = 0; e->isVisible() && e->isReadOnly() && k < lines.size(); ++k)
                texts[where + " line " + std::to_string(n++)] = lines[k];
        }
    }
    return texts;
}

// The room a title bar takes beside its caption (icon and buttons).
constexpr int kTitleAllowance = 100;

// The labels, buttons, group boxes, tabs, table cells, lists and captions
// shown whose text is wider than they are.
inline std::vector<std::string> CutOffTexts(const std::vector<QWidget*>& windows) {
    std::vector<std::string> cut;
    for (QWidget* w : windows) {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible() && l->width() < l->fontMetrics().horizontalAdvance(l->text()))
                cut.push_back(l->text().toStdString());
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty() && b->width() < b->sizeHint().width()) cut.push_back(b->text().toStdString());
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->isVisible() && g->width() < g->fontMetrics().horizontalAdvance(g->title()) + 16)
                cut.push_back(g->title().toStdString());
        for (QTabBar* t : w->findChildren<QTabBar*>())
            for (int k = 0; t->isVisible() && k < t->count(); ++k)
                if (t->tabRect(k).width() < t->fontMetrics().horizontalAdvance(t->tabText(k)) + 8 ||
                    t->tabRect(k).right() > t->width())
                    cut.push_back(t->tabText(k).toStdString());
        // Table cells narrower than their text, and lists narrower than
        // their longest item.
        for (QTableWidget* t : w->findChildren<QTableWidget*>())
            for (int r = 0; t->isVisible() && r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (QTableWidgetItem* item = t->item(r, c);
                        item && t->columnWidth(c) < t->fontMetrics().horizontalAdvance(item->text()) + 6)
                        cut.push_back(item->text().toStdString());
        for (QComboBox* b : w->findChildren<QComboBox*>()) {
            if (!b->isVisible() || b->isEditable()) continue;
            int widest = 0;
            for (int k = 0; k < b->count(); ++k) widest = std::max(widest, b->fontMetrics().horizontalAdvance(b->itemText(k)));
            QStyleOptionComboBox option;
            option.initFrom(b);
            const QRect field = b->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, b);
            if (field.width() < widest) cut.push_back(b->currentText().toStdString());
        }
        // A caption wider than its window is cut in its title bar.
        if (w->isWindow() && w->width() < w->fontMetrics().horizontalAdvance(w->windowTitle()) + kTitleAllowance)
            cut.push_back(w->windowTitle().toStdString());
    }
    return cut;
}

// The windows that do not lie inside their screen's work area, frame and
// title bar included (the window system adds kFrameRoom around them).
constexpr int kFrameRoom = 24;
inline std::vector<std::string> OffScreen(const std::vector<QWidget*>& windows) {
    std::vector<std::string> off;
    for (QWidget* w : windows) {
        const QScreen* screen = w->screen();
        if (!screen || !w->isVisible()) continue;
        const QRect area = screen->availableGeometry();
        const QRect outer = w->geometry().adjusted(-kFrameRoom / 2, -kFrameRoom, kFrameRoom / 2, kFrameRoom / 2);
        if (!area.contains(outer)) {
            const QRect g = w->geometry();
            off.push_back(w->windowTitle().toStdString() + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) +
                          " size " + std::to_string(g.width()) + "x" + std::to_string(g.height()));
        }
    }
    return off;
}

// The texts that are the same in both languages although they are words:
// every one not in `same` that is not a number or a time.
inline std::vector<std::string> StillEnglish(const std::map<std::string, QString>& english,
                                             const std::map<std::string, QString>& translated,
                                             const std::set<QString>& same) {
    std::vector<std::string> left;
    for (const auto& [where, text] : english) {
        bool word = false;
        for (QChar c : text) word = word || c.isLetter();
        if (same.count(text) || !word || (text.contains(':') && text[0].isDigit())) continue;
        const auto other = translated.find(where);
        if (other == translated.end() || other->second == text) left.push_back(where + ": " + text.toStdString());
    }
    return left;
}

}  // namespace forms_test
