#include "winkit/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "base/report.h"
#include "winkit/window_placement.h"

namespace winkit {

namespace {

QMessageBox::Icon BoxIcon(TReportIcon icon) {
    switch (icon) {
    case TReportIcon::Warning:
        return QMessageBox::Warning;
    case TReportIcon::Error:
        return QMessageBox::Critical;
    case TReportIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

QMessageBox::StandardButtons BoxButtons(TReportButtons buttons) {
    switch (buttons) {
    case TReportButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TReportButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    default:
        return QMessageBox::Yes | QMessageBox::No;
    }
}

TReportAnswer Answer(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return TReportAnswer::Yes;
    case QMessageBox::Ok:
        return TReportAnswer::Ok;
    case QMessageBox::No:
        return TReportAnswer::No;
    default:
        return TReportAnswer::Cancel;
    }
}

// A window that stays on top of the program's others (not a menu, a tip
// or a splash).
bool StaysOnTop(const QWidget& w) {
    if (!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return false;
    const Qt::WindowType type = w.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

}  // namespace

QWidget* TopmostWindowOr(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    QWidget* onTop = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !StaysOnTop(*w)) continue;
        if (w == active) return w;
        onTop = w;
    }
    if (onTop) return onTop;
    if (active) return active;
    return fallback;
}

namespace {

// Sets or drops a window's stay-on-top; a shown window stays shown, in its
// place (Qt hides a window whose flags change).
void SetStayOnTop(QWidget& window, bool onTop) {
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const bool shown = window.isVisible();
    const QPoint at = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (!shown) return;
    window.move(at);
    window.show();
}

}  // namespace

TStepAside::TStepAside() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Showing a window again makes it the active one: the window that had
    // the keyboard gets it back afterwards. A minimized window covers no
    // box, and showing it again would restore it: it is left alone.
    active_ = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && StaysOnTop(*w)) aside_.emplace_back(w);
    for (const QPointer<QWidget>& w : aside_) SetStayOnTop(*w, false);
}

TStepAside::~TStepAside() {
    for (const QPointer<QWidget>& w : aside_)
        if (w) SetStayOnTop(*w, true);
    if (!aside_.empty() && active_ && active_->isVisible() && !active_->isMinimized()) active_->activateWindow();
}

namespace {

// The window a box shows over, found when the box shows.
std::function<QWidget*()> BoxParent(QWidget* parent, TBoxOwner owner) {
    QPointer<QWidget> given(parent);
    return [given, owner] { return owner == TBoxOwner::Given ? given.data() : TopmostWindowOr(given.data()); };
}

// The windows that step aside while a box of the owner shows.
std::unique_ptr<TStepAside> StepAsideFor(TBoxOwner owner) {
    return owner == TBoxOwner::InFrontOfAll ? std::make_unique<TStepAside>() : nullptr;
}

}  // namespace

namespace {

// A message with a name in it (base/report.h's NamedMessage) in the
// program's language by its pattern; the pattern that keeps the most of
// the text its own decides. Null when none fits or none is translated.
QString TranslatedNamedText(const QString& text) {
    QString best;
    int bestLength = -1;
    for (const std::string& pattern : NamedMessagePatterns()) {
        const QString english = QString::fromStdString(pattern);
        const int at = english.indexOf("%1");
        if (at < 0) continue;
        const QString before = english.left(at), after = english.mid(at + 2);
        if (before.size() + after.size() <= bestLength || text.size() < before.size() + after.size() ||
            !text.startsWith(before) || !text.endsWith(after))
            continue;
        const QString french = QCoreApplication::translate("CoreMessages", pattern.c_str());
        if (french == english) continue;
        best = french.arg(text.mid(before.size(), text.size() - before.size() - after.size()));
        bestLength = before.size() + after.size();
    }
    return best;
}

}  // namespace

QString TranslatedCoreText(const std::string& text) {
    const QString whole = QCoreApplication::translate("CoreMessages", text.c_str());
    if (whole != QString::fromStdString(text)) return whole;
    const QString named = TranslatedNamedText(whole);
    if (!named.isNull()) return named;
    if (text.find('\n') == std::string::npos) return whole;
    // A text that gathers several messages, one a line, in the program's
    // language line by line (a line that ends in "\r\n" keeps its "\r").
    QStringList lines;
    for (QString line : QString::fromStdString(text).split('\n')) {
        const bool cr = line.endsWith('\r');
        if (cr) line.chop(1);
        lines << (line.isEmpty() ? line : TranslatedCoreText(line.toStdString())) + (cr ? "\r" : "");
    }
    return lines.join('\n');
}

void InstallReportBoxes(QWidget* parent, TBoxOwner owner) {
    SetReportHandler([boxParent = BoxParent(parent, owner), owner](const std::string& text, const std::string& caption,
                                                                   TReportIcon icon) {
        const auto aside = StepAsideFor(owner);
        // The libraries' own messages (written in English, without a
        // translation of their own) in the program's language, where its
        // French file has them (context "CoreMessages").
        QMessageBox box(BoxIcon(icon), QCoreApplication::translate("CoreMessages", caption.c_str()),
                        TranslatedCoreText(text), QMessageBox::Ok, boxParent());
        FitTitleBar(box);
        box.exec();
    });
}

void InstallMessageBoxes(QWidget* parent, TBoxOwner owner) {
    InstallReportBoxes(parent, owner);
    auto boxParent = BoxParent(parent, owner);
    SetQuestionHandler([boxParent, owner](const std::string& text, const std::string& caption, TReportButtons buttons) {
        const auto aside = StepAsideFor(owner);
        const QMessageBox::StandardButton defaultButton =
            buttons == TReportButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::NoButton;
        // In the program's language, as the messages.
        QMessageBox box(QMessageBox::Question, QCoreApplication::translate("CoreMessages", caption.c_str()),
                        TranslatedCoreText(text), BoxButtons(buttons), boxParent());
        // As Qt's own question: the button asked for, else the accepting one.
        if (defaultButton != QMessageBox::NoButton) {
            box.setDefaultButton(defaultButton);
        } else {
            for (QAbstractButton* button : box.buttons())
                if (box.buttonRole(button) == QMessageBox::AcceptRole)
                    box.setDefaultButton(qobject_cast<QPushButton*>(button));
        }
        FitTitleBar(box);
        box.exec();
        return Answer(box.standardButton(box.clickedButton()));
    });
}

}  // namespace winkit
