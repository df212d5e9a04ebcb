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
#include "winkit/modal_watcher.h"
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

}  // namespace

QWidget* TopmostWindowOr(QWidget* fallback) {
    QWidget* topmost = TopmostWindowBut(nullptr);
    return topmost ? topmost : fallback;
}

namespace {

// The window a box shows over, found when the box shows.
std::function<QWidget*()> BoxParent(QWidget* parent) {
    QPointer<QWidget> given(parent);
    return [given] { return TopmostWindowOr(given.data()); };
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

void InstallReportBoxes(QWidget* parent) {
    SetReportHandler([boxParent = BoxParent(parent)](const std::string& text, const std::string& caption,
                                                     TReportIcon icon) {
        // The libraries' own messages (written in English, without a
        // translation of their own) in the program's language, where its
        // French file has them (context "CoreMessages").
        QMessageBox box(BoxIcon(icon), QCoreApplication::translate("CoreMessages", caption.c_str()),
                        TranslatedCoreText(text), QMessageBox::Ok, boxParent());
        FitTitleBar(box);
        box.exec();
    });
}

void InstallMessageBoxes(QWidget* parent) {
    InstallReportBoxes(parent);
    auto boxParent = BoxParent(parent);
    SetQuestionHandler([boxParent](const std::string& text, const std::string& caption, TReportButtons buttons) {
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
