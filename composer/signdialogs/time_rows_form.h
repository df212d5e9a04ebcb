#pragma once
// The common shape of the on/off and reboot schedule dialogs: four rows of
// an "Enabled" box and time pickers, "Retrive From Sign", "Send Command"
// and "Close", and a read-back window (a second instance of the dialog)
// that shows what the sign holds.
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "signlink/command_file.h"

class QCheckBox;
class QTimeEdit;
class QPushButton;
class QGridLayout;

class TTimeRowsForm : public QDialog {
    Q_OBJECT
public:
    // One row: enabled and, per picker, hour, minute and second.
    struct TRow {
        bool enabled = false;
        std::vector<std::array<int, 3>> times;
    };

    // Loads the settings copy and shows the dialog modally.
    int Execute();
    // The read-back window, made on the first "Retrive From Sign".
    TTimeRowsForm* ReadBackWindow() const { return readBack_.get(); }

    void SetRows(const std::array<TRow, 4>& rows);
    std::array<TRow, 4> Rows() const;

    QPushButton* BtnRetrive = nullptr;
    // After each reading of the sign: whether it was read (the program's
    // status line tells it).
    std::function<void(bool read)> onReading;
    QPushButton* Button1 = nullptr;  // Send Command
    QPushButton* Button2 = nullptr;  // Close

protected:
    TTimeRowsForm(const QStringList& headings, const QString& objectName, QWidget* parent);
    virtual std::array<TRow, 4> LoadSetting() const = 0;
    virtual void StoreSetting(const std::array<TRow, 4>& rows) const = 0;
    // The rows' command.
    virtual TCommandFile Command(const std::array<TRow, 4>& rows) const = 0;
    // Reads the sign's rows: false when the call failed; EConvertError
    // for an answer that does not read whole.
    [[nodiscard]] virtual bool ReadFromSign(std::array<TRow, 4>& rows) = 0;
    virtual TTimeRowsForm* MakeReadBack() const = 0;
    virtual QString ReadBackCaption() const = 0;

    void BtnRetriveClick();
    void Button1Click();
    void Button2Click();
    // However the dialog closes, its read-back window closes too.
    void done(int result) override;

private:
    std::array<QCheckBox*, 4> checks_{};
    std::array<std::vector<QTimeEdit*>, 4> pickers_;
    std::unique_ptr<TTimeRowsForm> readBack_;
};
