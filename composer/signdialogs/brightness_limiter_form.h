#pragma once
// "Set Brightness Limiter": day and night maximum brightness, the night
// window and the light-sensor threshold, sent as command 241.
#include <QDialog>
#include <functional>
#include <memory>

#include "signlink/sign_schedules.h"

class QCheckBox;
class QSpinBox;
class QTimeEdit;
class QPushButton;

class TBrightnessLimiterForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrightnessLimiterForm(QWidget* parent = nullptr);
    int Execute();

    void SetLimiter(const TLimiterSettings& limiter);
    TLimiterSettings Limiter() const;
    TBrightnessLimiterForm* ReadBackWindow() const { return readBack_.get(); }

    void BtnRetriveClick();
    void BtnSendCommandClick();
    void Button3Click();

    QCheckBox* CheckEnabled;
    QSpinBox* DayMaxEdit;
    QSpinBox* NightMaxEdit;
    QTimeEdit* NightStartPicker;
    QTimeEdit* NightEndPicker;
    QSpinBox* ThresholdEdit;
    QPushButton* BtnRetrive;
    QPushButton* BtnSendCommand;
    QPushButton* Button3;
    // After each reading of the sign: whether it was read (the program's
    // status line tells it).
    std::function<void(bool read)> onReading;

protected:
    // However the dialog closes, its read-back window closes too.
    void done(int result) override;

private:
    std::unique_ptr<TBrightnessLimiterForm> readBack_;
    bool filling_ = false;
};
