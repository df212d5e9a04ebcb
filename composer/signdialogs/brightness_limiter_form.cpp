/*
 * Edits the sign's brightness limiter: an on/off switch, day and night maximum levels, the night
 * time range and the light-sensor threshold. Execute fills the form from the composer's ini file
 * and runs it modally. Send Command turns the form into a limiter command, sends it to the sign
 * list and, only if that send succeeds, writes the same values back to the ini file. Retrive reads
 * the first sign and shows the answer in a second instance of this form, kept in readBack_ and
 * made read-only. The filling_ flag stops the value-adjusting handlers from rewriting fields while
 * SetLimiter loads them.
 */
#include "composer/signdialogs/brightness_limiter_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/schedlink_api.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {
// Splits the time-of-day value into hour, minute and second for a picker; FromQTime turns a
// picker's time back into the same units, so the handlers below can compare times in one unit.
QTime ToQTime(double t) {
    int h, m, s;
    SplitTimeOfDay(t, h, m, s);
    return QTime(h, m, s);
}
double FromQTime(const QTime& t) { return TimeOfDay(t.hour(), t.minute(), t.second()); }
// The spin box belongs to parent, and its range is inclusive; QSpinBox clamps any value set
// outside it.
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(low, high);
    return s;
}
}  // namespace

TBrightnessLimiterForm::TBrightnessLimiterForm(QWidget* parent) : QDialog(parent) {
    setObjectName("BrightnessLimiterForm");
    setWindowTitle(tr("Set Brightness Limiter"));
    CheckEnabled = new QCheckBox(tr("Enabled"), this);
    CheckEnabled->setObjectName("CheckEnabled");
    DayMaxEdit = Spin(this, "DayMaxEdit", kLimiterLevelMin, kLimiterLevelMax);
    NightMaxEdit = Spin(this, "NightMaxEdit", kLimiterLevelMin, kLimiterLevelMax);
    ThresholdEdit = Spin(this, "ThresholdEdit", kLimiterThresholdMin, kLimiterThresholdMax);
    NightStartPicker = new QTimeEdit(this);
    NightStartPicker->setObjectName("NightStartPicker");
    NightEndPicker = new QTimeEdit(this);
    NightEndPicker->setObjectName("NightEndPicker");
    // Both pickers show seconds as well, since ToQTime carries seconds.
    for (QTimeEdit* p : {NightStartPicker, NightEndPicker}) p->setDisplayFormat("HH:mm:ss");

    // Builds a row of a widget and its hint label; the trailing stretch keeps both at the left
    // instead of spreading them across the form.
    auto withHint = [this](QWidget* w, const QString& hint) {
        auto* row = new QHBoxLayout;
        row->addWidget(w);
        row->addWidget(new QLabel(hint, this));
        row->addStretch();
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(CheckEnabled);
    form->addRow(tr("Day Time MAX. Level"), withHint(DayMaxEdit, tr("%  Brightness(1-100)")));
    form->addRow(tr("Night Time MAX. Level"), withHint(NightMaxEdit, tr("%  Brightness(1-100)")));
    auto* range = new QHBoxLayout;
    range->addWidget(NightStartPicker);
    range->addWidget(new QLabel("-", this));
    range->addWidget(NightEndPicker);
    range->addStretch();
    form->addRow(tr("Night Time Range"), range);
    form->addRow(tr("Sensor Threshold"), withHint(ThresholdEdit, tr("1-10000")));

    BtnRetrive = new QPushButton(tr("Retrive from Sign"), this);
    BtnRetrive->setObjectName("BtnRetrive");
    BtnSendCommand = new QPushButton(tr("Send Command"), this);
    BtnSendCommand->setObjectName("BtnSendCommand");
    Button3 = new QPushButton(tr("Close"), this);
    Button3->setObjectName("Button3");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnRetrive);
    buttons->addStretch();
    buttons->addWidget(BtnSendCommand);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    winkit::Connect(BtnRetrive, &QPushButton::clicked, this, &TBrightnessLimiterForm::BtnRetriveClick);
    winkit::Connect(BtnSendCommand, &QPushButton::clicked, this, &TBrightnessLimiterForm::BtnSendCommandClick);
    winkit::Connect(Button3, &QPushButton::clicked, this, &TBrightnessLimiterForm::Button3Click);
    // A picked night start goes through AdjustNightStart and the picker is set to the result when
    // it differs; while SetLimiter fills the form, stored values are left as they are.
    winkit::Connect(NightStartPicker, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
        const double adjusted = AdjustNightStart(FromQTime(t));
        if (!filling_ && adjusted != FromQTime(t)) NightStartPicker->setTime(ToQTime(adjusted));
    });
    // The night end is handled the same way, through AdjustNightEnd.
    winkit::Connect(NightEndPicker, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
        const double adjusted = AdjustNightEnd(FromQTime(t));
        if (!filling_ && adjusted != FromQTime(t)) NightEndPicker->setTime(ToQTime(adjusted));
    });
    // The night maximum is passed through LimitNightMaximum against the current day maximum. Only
    // changes to NightMaxEdit run this check; changing DayMaxEdit later does not re-check the
    // night value.
    auto limitNight = [this] {
        const int v = LimitNightMaximum(NightMaxEdit->value(), DayMaxEdit->value());
        if (!filling_ && v != NightMaxEdit->value()) NightMaxEdit->setValue(v);
    };
    winkit::Connect(NightMaxEdit, qOverload<int>(&QSpinBox::valueChanged), this, limitNight);
}

// filling_ is held true through every field, so none of the adjust handlers alters the values
// being loaded.
void TBrightnessLimiterForm::SetLimiter(const TLimiterSettings& l) {
    filling_ = true;
    CheckEnabled->setChecked(l.enabled);
    DayMaxEdit->setValue(l.dayMaximum);
    NightMaxEdit->setValue(l.nightMaximum);
    NightStartPicker->setTime(ToQTime(l.nightStart));
    NightEndPicker->setTime(ToQTime(l.nightEnd));
    ThresholdEdit->setValue(l.sensorThreshold);
    filling_ = false;
}

// Reads the widgets as they stand; nothing is adjusted here.
TLimiterSettings TBrightnessLimiterForm::Limiter() const {
    TLimiterSettings l;
    l.enabled = CheckEnabled->isChecked();
    l.dayMaximum = DayMaxEdit->value();
    l.nightMaximum = NightMaxEdit->value();
    l.nightStart = FromQTime(NightStartPicker->time());
    l.nightEnd = FromQTime(NightEndPicker->time());
    l.sensorThreshold = ThresholdEdit->value();
    return l;
}

// The form opens on the values last stored in the ini file, and the Retrive button is enabled on
// every opening.
int TBrightnessLimiterForm::Execute() {
    PlaceLeftOfCentre(*this);
    SetLimiter(ReadLimiterSetting(TIniFile(ComposerIniPath())));
    BtnRetrive->setEnabled(true);
    return ShowDialogModal(*this);
}

void TBrightnessLimiterForm::BtnSendCommandClick() {
    // The settings are captured once, so the values sent and the values stored are the same.
    const TLimiterSettings l = Limiter();
    TCommandFile file;
    file.SetBrightnessLimiter(LimiterCommand(l));
    // A send that did not reach every sign keeps the dialog open with the
    // operator's values and stores nothing (the send reports its failures).
    if (!SendCommandFromDialog(*this, file, SignListSend())) return;
    // The copy holds what was last sent.
    TIniFile ini(ComposerIniPath());
    // Reached only after a successful send, so the ini file never holds values that no sign
    // received.
    WriteLimiterSetting(ini, l);
    if (readBack_) readBack_->close();
    accept();
}

void TBrightnessLimiterForm::done(int result) {
    if (readBack_) readBack_->close();
    QDialog::done(result);
}

void TBrightnessLimiterForm::Button3Click() {
    if (readBack_) readBack_->close();
    reject();
}

void TBrightnessLimiterForm::BtnRetriveClick() {
    // While the dialog waits for the sign it takes no command; a press
    // that still comes (a timer, another window) starts nothing.
    if (winkit::TWindowWait::Running(*this)) return;
    // The button stays disabled during the read, so a second press cannot start another read.
    BtnRetrive->setEnabled(false);
    // An earlier reading is no reading of the sign now: it goes before the
    // sign is asked, so that no failure box shows beside it.
    if (readBack_) readBack_->hide();
    if (!readBack_) {
        // The read-back window is another instance of this form; it is created on the first
        // reading and reused on later ones.
        readBack_ = std::make_unique<TBrightnessLimiterForm>(nullptr);
        // A window of this dialog: it opens in front of it.
        readBack_->setParent(this, Qt::Tool);
    }
    std::vector<uint8_t> answer;
    // The call counts as a reading only when it returns 0; answer then holds the sign's reply
    // bytes.
    bool read = ReadFromSignWaiting(*this, FirstSignReader(LimiterReader()), answer) == 0;
    readBack_->setWindowTitle(ReadingCaption(tr("Show Brightness Limiter")));
    if (read) {
        try {
            TLimiterSettings l;
            // An answer of another size is no reading either.
            read = LimiterFromAnswer(answer, l);
            if (read) readBack_->SetLimiter(l);
        } catch (const Exception& e) {
            // A parse exception is reported and counted as a failed reading, so the window is
            // hidden below.
            ReportRetrieveError(tr("Retrive data error..."), e);
            read = false;
        }
    }
    if (read) {
        readBack_->setWindowFlag(Qt::Tool, true);
        // The read-back window only shows: it ends above the buttons.
        for (QPushButton* b : {readBack_->BtnRetrive, readBack_->BtnSendCommand, readBack_->Button3}) b->hide();
        // All six fields are disabled, so the read-back shows the sign's values without letting
        // them be edited.
        for (QWidget* w : std::initializer_list<QWidget*>{readBack_->CheckEnabled, readBack_->DayMaxEdit, readBack_->NightMaxEdit,
                                                          readBack_->ThresholdEdit, readBack_->NightStartPicker,
                                                          readBack_->NightEndPicker})
            w->setEnabled(false);
        // The window is placed relative to this dialog, then raised and given focus so it shows in
        // front.
        PlaceReadBackWindow(*readBack_, *this);
        readBack_->show();
        readBack_->raise();
        readBack_->activateWindow();
    } else {
        // An earlier reading is no reading of the sign now.
        readBack_->hide();
    }
    BtnRetrive->setEnabled(true);
    // The callback hears the result only after the button is usable again.
    if (onReading) onReading(read);
}
