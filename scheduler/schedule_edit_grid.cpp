// TScheduleEditForm: the grid of the shown entries, its buttons and keys,
// the preview buttons and the Edit menu (the window's own clipboard).
#include "scheduler/schedule_edit_form.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTextCharFormat>
#include <algorithm>
#include <set>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/exceptions.h"
#include "scheduler/archive_folder.h"
#include "scheduler/core_texts.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/time_input_form.h"
#include "scheduler/send/schedule_preview.h"
#include "transfer/data_transfer.h"
#include "winkit/window_placement.h"

#include "scheduler/schedule_edit_form_private.h"

using namespace schedule_edit;

namespace {

const char* const kDeleteQuestion = QT_TRANSLATE_NOOP("TScheduleEditForm", "Do you want to delete this item?");

// Columns of the file and archive kinds: the weekday columns run Sunday
// first.
constexpr int kFirstWeekdayColumn = 5;
constexpr int kFileColumns = 15;
// The design width of the file-name column, and the least it gives way to.
constexpr int kFileNameWidth = 220;
constexpr int kLeastNameWidth = 120;
// Pixels around a cell's text.
constexpr int kCellPadding = 10;
// Pixels between the grid and the preview button beside it.
constexpr int kPreviewGap = 2;
constexpr int kDayColumns = 4;
// A paste of this many entries or more shows that it works.
constexpr int kLongPaste = 1000;

// Weekday number (1 Monday .. 7 Sunday) of a weekday column.
int WeekdayOfColumn(int column) {
    const int offset = column - kFirstWeekdayColumn;  // 0 Sunday .. 6 Saturday
    return offset == 0 ? 7 : offset;
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

}  // namespace

// ---------------------------------------------------------------- grid

Scheduledata* TScheduleEditForm::EntryAtRow(int row) {
    if (row < 0 || row >= doc_.Shown.Count()) return nullptr;
    return &doc_.Shown.Items(row);
}

void TScheduleEditForm::ApplyKindLayout() {
    const bool week = doc_.Kind == ScheduleKind::Week;
    const bool date = doc_.Kind == ScheduleKind::Date;
    DayIndexTab->setVisible(week);
    Calendar->setVisible(date);
}

void TScheduleEditForm::RowTexts(int row, const Scheduledata& e, QStringList& texts) const {
    texts.clear();
    texts << QString::number(row + 1);
    if (IsFileKind(doc_.Kind)) {
        texts << Qs(e.FormatStartDate()) << Qs(e.FormatEndDate()) << Qs(e.FormatStartTime())
              << Qs(e.FormatEndTime());
        for (int day : {7, 1, 2, 3, 4, 5, 6}) texts << Qs(e.GetWeekdayMark(day));
        texts << (e.Continuous == 1 ? tr("Continue") : tr("Daily")) << Qs(e.FormatTrigger());
    } else {
        texts << Qs(e.FormatStartTime()) << Qs(e.FormatEndTime());
    }
    texts << Qs(e.GetDisplayName());
}

void TScheduleEditForm::FillRow(int row, const QStringList& texts) {
    const QString& hint = texts.back();
    for (int c = 0; c < texts.size(); ++c) {
        auto* cell = new QTableWidgetItem(texts[c]);
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setToolTip(hint);
        EditGrid->setItem(row, c, cell);
    }
}

void TScheduleEditForm::RedrawGrid() {
    const bool file = IsFileKind(doc_.Kind);
    const int columns = file ? kFileColumns : kDayColumns;
    QStringList headings;
    std::vector<int> widths;
    if (file) {
        headings << "" << tr("Start date") << tr("End date") << tr("Start time") << tr("End time") << tr("S")
                 << tr("M") << tr("T") << tr("W") << tr("T", "Thursday") << tr("F") << tr("S", "Saturday") << tr("Mode") << tr("Trigger")
                 << tr("File name");
        widths = {32, 85, 85, 85, 85, 12, 12, 12, 12, 12, 12, 12, 55, 65, kFileNameWidth};
    } else {
        headings << "" << tr("Start time") << tr("End time") << tr("File name");
        widths = {32, 80, 80, 277};
    }
    const int currentRow = EditGrid->currentRow();
    EditGrid->clear();
    EditGrid->setColumnCount(columns);
    EditGrid->setHorizontalHeaderLabels(headings);
    const int count = doc_.Shown.Count();
    EditGrid->setRowCount(std::max(count, 1));
    // The widest text of each column, measured once for each different
    // text (a long schedule repeats its dates, times and marks).
    const QFontMetrics cellFont(EditGrid->font());
    std::vector<int> widest(static_cast<size_t>(columns), 0);
    QHash<QString, int> measured;
    QStringList texts;
    for (int r = 0; r < count; ++r) {
        RowTexts(r, doc_.Shown.Items(r), texts);
        FillRow(r, texts);
        for (int c = 0; c + 1 < columns && c < texts.size(); ++c) {
            auto at = measured.find(texts[c]);
            if (at == measured.end()) at = measured.insert(texts[c], cellFont.horizontalAdvance(texts[c]));
            widest[static_cast<size_t>(c)] = std::max(widest[static_cast<size_t>(c)], *at);
        }
    }
    // The design's widths, wider where a heading or a text needs more (the
    // one-letter weekday columns, translated headings); the file names have
    // the rest of the grid.
    // A heading is measured as the header draws it over a selected cell's
    // column: in bold, with its margins.
    QHeaderView* header = EditGrid->horizontalHeader();
    header->ensurePolished();
    QFont boldHeading = header->font();
    boldHeading.setBold(true);
    const QFontMetrics headerFont(boldHeading);
    const int headerPadding = 2 * EditGrid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    for (int c = 0; c + 1 < columns; ++c) {
        int w = std::max({widths[c], header->sectionSizeHint(c), headerFont.horizontalAdvance(headings[c]) + headerPadding});
        if (count > 0) w = std::max(w, widest[static_cast<size_t>(c)] + kCellPadding);
        EditGrid->setColumnWidth(c, w);
    }
    // The file names stretch over the rest, and give way before the other
    // columns would be pushed out of sight.
    EditGrid->setColumnWidth(columns - 1, kLeastNameWidth);
    if (currentRow >= 0 && currentRow < EditGrid->rowCount())
        EditGrid->setCurrentCell(currentRow, 0, QItemSelectionModel::NoUpdate);
    ApplyKindLayout();
    StatusFileName->setText(ShownFileName());
    UpdateBoldDays();
}

QString TScheduleEditForm::ShownFileName() const {
    // A schedule never saved shows its name in the window's language.
    const std::string& name = doc_.FileName;
    if (doc_.NeverSaved()) return tr("Untitled") + Qs(ExtractFileExt(name));
    return Qs(name);
}

void TScheduleEditForm::UpdateBoldDays() {
    if (doc_.Kind != ScheduleKind::Date) return;
    calendarEventsOff_ = true;
    Calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    std::set<long> days;
    for (int i = 0; i < doc_.Schedule.Count(); ++i) days.insert(static_cast<long>(doc_.Schedule.Items(i).GetDate()));
    for (int i = 0; i < doc_.Shown.Count(); ++i) {
        Scheduledata& e = doc_.Shown.Items(i);
        if (!e.Name.empty()) days.insert(static_cast<long>(e.GetDate()));
    }
    for (long d : days) Calendar->setDateTextFormat(ToQDate(static_cast<TDateTime>(d)), bold);
    calendarEventsOff_ = false;
}

void TScheduleEditForm::UpdateConnectionStatus() {
    if (!StatusConnection || !transfer_) return;
    QString mode;
    if (settings_.Local)
        mode = tr("LOCAL");
    else if (transfer_->UseModem)
        mode = tr("MODEM");
    else if (transfer_->UseInternet)
        mode = tr("INTERNET");
    else
        mode = tr("Direct Connect");
    StatusConnection->setText(mode);
}

void TScheduleEditForm::FitPreviewButton() {
    previewSpace_->changeSize(PreviewBtn->width() + 2 * kPreviewGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (QLayout* layout = centralWidget()->layout()) layout->invalidate();
}

QSize TScheduleEditForm::DefaultSize() const {
    // The file kind's columns side by side, with the grid's frame and
    // scroll bar, the preview button's room and the window's margins.
    int columns = kFileNameWidth;
    for (int c = 0; c + 1 < EditGrid->columnCount(); ++c) columns += EditGrid->columnWidth(c);
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    const int width = columns + 2 * EditGrid->frameWidth() + EditGrid->verticalScrollBar()->sizeHint().width() +
                      previewSpace_->sizeHint().width() + margins.left() + margins.right();
    return QSize(width, 480);
}

void TScheduleEditForm::PlaceOnScreen() {
    // The skin's measures count once the controls are polished.
    ensurePolished();
    winkit::PlaceOnScreen(*this, DefaultSize());
}

void TScheduleEditForm::Timer1Timer() {
    if (closeAsked_) {
        AskToClose();
        if (!isVisible()) return;
    }
    const int row = EditGrid->currentRow();
    // The grid's geometry holds its scroll bar.
    int x = EditGrid->geometry().right() + 1 + kPreviewGap;
    int y = EditGrid->geometry().top() + EditGrid->horizontalHeader()->height();
    if (row >= 0) y += EditGrid->rowViewportPosition(row);
    PreviewBtn->move(x, y);
    PreviewBtn->raise();
}

std::vector<int> TScheduleEditForm::SelectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& i : EditGrid->selectionModel()->selectedRows()) rows.insert(i.row());
    if (rows.empty() && EditGrid->currentRow() >= 0) rows.insert(EditGrid->currentRow());
    return std::vector<int>(rows.begin(), rows.end());
}

void TScheduleEditForm::MarkModified() {
    doc_.Modified = true;
    RedrawGrid();
}

void TScheduleEditForm::MergeAndRefill() {
    const int before = doc_.Shown.Count();
    doc_.MergeShown();
    doc_.LoadShown();
    // The same entries come back in the same order, unless rows without a
    // file were dropped: only then has the grid something new to show (a
    // rebuild of a long schedule's grid takes a while).
    if (doc_.Shown.Count() != before) RedrawGrid();
}

bool TScheduleEditForm::GridShowsSchedule() const {
    const int count = doc_.Shown.Count();
    const int columns = IsFileKind(doc_.Kind) ? kFileColumns : kDayColumns;
    if (EditGrid->columnCount() != columns || EditGrid->rowCount() != std::max(count, 1)) return false;
    // Every cell: a save may change more than the names (a ".seh" drops the
    // triggers).
    QStringList texts;
    for (int r = 0; r < count; ++r) {
        RowTexts(r, doc_.Shown.Items(r), texts);
        for (int c = 0; c < texts.size(); ++c) {
            const QTableWidgetItem* cell = EditGrid->item(r, c);
            if (!cell || cell->text() != texts[c]) return false;
        }
    }
    return true;
}

void TScheduleEditForm::RefreshGrid() {
    if (!GridShowsSchedule()) {
        RedrawGrid();
        return;
    }
    ApplyKindLayout();
    StatusFileName->setText(ShownFileName());
    UpdateBoldDays();
}

void TScheduleEditForm::SwitchKind(ScheduleKind kind) {
    // The New commands of the file kinds start from an empty archive folder
    // themselves; a reset keeps what a reader unpacked.
    doc_.Reset(kind);
    DayIndexTab->blockSignals(true);
    DayIndexTab->setCurrentIndex(0);
    DayIndexTab->blockSignals(false);
    calendarEventsOff_ = true;
    Calendar->setSelectedDate(ToQDate(doc_.SelectedDate));
    calendarEventsOff_ = false;
    RedrawGrid();
}

void TScheduleEditForm::DayIndexTabChange(int index) {
    if (doc_.Kind != ScheduleKind::Week || index < 0) return;
    doc_.MergeShown();
    doc_.SelectedWeekday = index + 1;
    doc_.LoadShown();
    RedrawGrid();
}

void TScheduleEditForm::CalendarChange() {
    if (doc_.Kind != ScheduleKind::Date) return;
    doc_.MergeShown();
    doc_.SelectedDate = FromQDate(Calendar->selectedDate());
    doc_.LoadShown();
    RedrawGrid();
}

bool TScheduleEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditGrid && event->type() == QEvent::KeyPress && EditGrid->isEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (GridKey(key->key())) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TScheduleEditForm::GridKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditCurrentRow();
            return true;
        case Qt::Key_Down:
            if (EditGrid->currentRow() == EditGrid->rowCount() - 1) {
                const int count = doc_.Shown.Count();
                if (count > 0 && !doc_.Shown.Items(count - 1).Name.empty()) {
                    // A row the grid shows is a change, as any other.
                    AppendEmptyEntry();
                    MarkModified();
                    EditGrid->setCurrentCell(count, 0);
                }
                return true;
            }
            return false;
        case Qt::Key_Insert:
            InsertEmptyEntry();
            return true;
        case Qt::Key_Delete:
            DeleteBtnClick();
            return true;
        default:
            return false;
    }
}

void TScheduleEditForm::AppendEmptyEntry() {
    auto e = std::make_unique<Scheduledata>();
    if (doc_.Kind == ScheduleKind::Week) e->SetWeekday(doc_.SelectedWeekday);
    if (doc_.Kind == ScheduleKind::Date) e->SetDate(doc_.SelectedDate);
    e->Name.clear();
    doc_.Shown.Add(std::move(e));
    RedrawGrid();
}

void TScheduleEditForm::InsertEmptyEntry() {
    auto e = std::make_unique<Scheduledata>();
    if (doc_.Kind == ScheduleKind::Week) e->SetWeekday(doc_.SelectedWeekday);
    if (doc_.Kind == ScheduleKind::Date) e->SetDate(doc_.SelectedDate);
    const int row = EditGrid->currentRow();
    if (row >= 0 && row < doc_.Shown.Count())
        doc_.Shown.Insert(row, std::move(e));
    else
        doc_.Shown.Add(std::move(e));
    MarkModified();
}

void TScheduleEditForm::EditCurrentRow() {
    // The entry dialog waits a moment before it shows, taking the window's
    // events: the release that ends a double click comes then, and is no
    // click on a weekday of its own.
    editingRow_ = true;
    struct TEnd {
        bool& flag;
        ~TEnd() { flag = false; }
    } end{editingRow_};
    int row = EditGrid->currentRow();
    if (row < 0) row = 0;
    if (!EntryAtRow(row)) {
        AppendEmptyEntry();
        row = doc_.Shown.Count() - 1;
        EditGrid->setCurrentCell(row, 0);
    }
    // OK on what the entry already held changes nothing.
    Scheduledata& entry = *EntryAtRow(row);
    const Scheduledata before = entry;
    if (EditEntry(entry) && entry != before) MarkModified();
    RedrawGrid();
}

bool TScheduleEditForm::EditEntry(Scheduledata& entry) {
    SyncSettings();
    if (IsFileKind(doc_.Kind)) return dateTimeInputForm_->Execute(entry, settings_.SrcFileExt);
    std::string start = entry.FormatStartTime(), end = entry.FormatEndTime(), name = entry.Name;
    if (!timeInputForm_->Execute(start, end, name)) return false;
    entry.SetStartTimeText(start);
    entry.SetEndTimeText(end);
    entry.Name = name;
    return true;
}

void TScheduleEditForm::ToggleWeekday(int row, int column) {
    if (!IsFileKind(doc_.Kind) || editingRow_) return;
    if (column < kFirstWeekdayColumn || column >= kFirstWeekdayColumn + 7) return;
    Scheduledata* e = EntryAtRow(row);
    if (!e) return;
    e->Weekdays ^= static_cast<uint8_t>(1u << (WeekdayOfColumn(column) - 1));
    doc_.Modified = true;
    // Only the row's cells change: the grid's model stays under the mouse,
    // whose second click may make this click a double click.
    QStringList texts;
    RowTexts(row, *e, texts);
    FillRow(row, texts);
}

void TScheduleEditForm::AddNewEntry(bool insert) {
    winkit::TBusyMark& mark = insert ? busyInsert_ : busyNew_;
    if (mark.Held()) return;
    const winkit::TBusyScope busy(mark);
    const int row = EditGrid->currentRow();
    Scheduledata edited;
    edited.Name.clear();
    if (EditEntry(edited)) {
        Scheduledata* target = nullptr;
        const int count = doc_.Shown.Count();
        if (!insert && count > 0 && doc_.Shown.Items(count - 1).Name.empty()) {
            target = &doc_.Shown.Items(count - 1);
        } else if (insert && row >= 0 && row < count) {
            doc_.Shown.Insert(row, std::make_unique<Scheduledata>());
            target = &doc_.Shown.Items(row);
        } else {
            doc_.Shown.Add(std::make_unique<Scheduledata>());
            target = &doc_.Shown.Items(doc_.Shown.Count() - 1);
        }
        target->Assign(edited);
        if (doc_.Kind == ScheduleKind::Week) target->SetWeekday(doc_.SelectedWeekday);
        if (doc_.Kind == ScheduleKind::Date) target->SetDate(doc_.SelectedDate);
        // An entry without a name is a row to fill in: the schedule drops
        // it when the rows are merged, so it changes nothing to save.
        if (edited.Name.empty())
            RedrawGrid();
        else
            MarkModified();
    }
}

void TScheduleEditForm::NewBtnClick() { AddNewEntry(false); }
void TScheduleEditForm::InsertBtnClick() { AddNewEntry(true); }

void TScheduleEditForm::AddTextEntry(const std::string& text, bool insert) {
    auto e = std::make_unique<Scheduledata>();
    e->Name = text;
    if (doc_.Kind == ScheduleKind::Week) e->SetWeekday(doc_.SelectedWeekday);
    if (doc_.Kind == ScheduleKind::Date) e->SetDate(doc_.SelectedDate);
    int row = EditGrid->currentRow();
    if (insert && row >= 0 && row < doc_.Shown.Count()) {
        doc_.Shown.Insert(row, std::move(e));
    } else {
        row = doc_.Shown.Add(std::move(e));
    }
    RedrawGrid();
    EditGrid->setCurrentCell(row, 0);
    // The entry is in the schedule whether its dialog is accepted or not:
    // either way the schedule changed.
    static_cast<void>(EditEntry(doc_.Shown.Items(row)));
    MarkModified();
}

void TScheduleEditForm::NewTokenEntry(bool insert) {
    AddTextEntry(TTokenList(settings_.DisplayWidth, settings_.DisplayHeight).SaveToString(), insert);
}

void TScheduleEditForm::NewGroupEntry(bool insert) { AddTextEntry(TSequence().SaveToString(), insert); }

void TScheduleEditForm::DeleteBtnClick() {
    if (busyDelete_.Held() || doc_.Shown.Count() == 0) return;
    const winkit::TBusyScope busy(busyDelete_);
    if (AskQuestion(tr(kDeleteQuestion).toStdString(), "WARNING", TReportButtons::YesNo) != TReportAnswer::No)
        DeleteSelectedRows();
}

void TScheduleEditForm::DeleteSelectedRows() {
    std::vector<int> rows = SelectedRows();
    bool deleted = false;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < doc_.Shown.Count()) {
            doc_.Shown.Delete(*it);
            deleted = true;
        }
    EditGrid->clearSelection();
    // Rows that hold no entry (the empty row under the last) leave the
    // schedule as it was.
    if (deleted)
        MarkModified();
    else
        RedrawGrid();
}

void TScheduleEditForm::PreviewAllBtnClick() {
    if (busyPreviewAll_.Held() || preview_->Running()) return;
    {
        const winkit::TBusyScope busy(busyPreviewAll_);
        const TPreviewInputBlock block([this] { return preview_->Running(); }, this);
        // What could not be previewed is said by the preview.
        static_cast<void>(preview_->PreviewAll(doc_.Shown, doc_.Kind == ScheduleKind::Archive));
    }
    CloseAfterPreview();
}

void TScheduleEditForm::PreviewBtnClick() {
    if (busyPreview_.Held() || preview_->Running() || doc_.Shown.Count() == 0) return;
    const Scheduledata* e = EntryAtRow(std::max(0, EditGrid->currentRow()));
    if (!e) return;
    {
        const winkit::TBusyScope busy(busyPreview_);
        const TPreviewInputBlock block([this] { return preview_->Running(); }, this);
        // What could not be previewed is said by the preview.
        static_cast<void>(preview_->PreviewEntry(e->Name, doc_.Kind == ScheduleKind::Archive));
    }
    CloseAfterPreview();
}

// ---------------------------------------------------------------- Edit menu

void TScheduleEditForm::Copy1Click() {
    // A refused copy has said why, and left the clipboard as it was.
    static_cast<void>(CopySelectedRows());
}

bool TScheduleEditForm::CopySelectedRows() {
    if (doc_.Shown.Count() == 0) return false;
    ScheduleList earlier;
    earlier.Assign(clipboard_);
    clipboard_.Clear();
    for (int row : SelectedRows())
        if (Scheduledata* e = EntryAtRow(row)) clipboard_.Add(*e);
    // Rows of an archive carry its files: pasted into another schedule, or
    // after the archive is closed, they play the archive's files, never
    // another file of the same name.
    if (!CarryClipboardFiles()) {
        clipboard_.Assign(earlier);
        return false;
    }
    Paste1->setEnabled(true);
    return true;
}

bool TScheduleEditForm::CarryClipboardFiles() {
    if (doc_.ArchivedFilesIn(clipboard_).empty()) return true;
    try {
        const std::string folder = archiveFolder_ ? archiveFolder_->MakeCarryFolder() : std::string();
        if (folder.empty())
            throw EWriteError("No folder for the copied rows' files can be made in " + paths_.ArchiveFolder);
        doc_.CarryArchivedFiles(clipboard_, folder);
    } catch (const std::exception& e) {
        ReportMessage(tr("The rows were not copied: the archive's files they play could not be copied with them.\n(%1)")
                          .arg(CoreMessageText(e.what()))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return false;
    }
    return true;
}

void TScheduleEditForm::Cut1Click() {
    // Rows that could not be copied stay where they are.
    if (!CopySelectedRows()) return;
    DeleteSelectedRows();
}

void TScheduleEditForm::Paste1Click() {
    // A copy of rows that held no entry leaves nothing to paste.
    if (clipboard_.Count() == 0) return;
    // Many rows take a moment: the window says what it does meanwhile.
    if (clipboard_.Count() >= kLongPaste) {
        RunFileWork(tr("Pasting %1 entries...").arg(clipboard_.Count()), [this] { PasteClipboard(); });
        return;
    }
    PasteClipboard();
}

void TScheduleEditForm::PasteClipboard() {
    // An archive keeps its files by their bare names: a row whose file
    // another file of the archive's already names cannot go in.
    ScheduleList pasted;
    pasted.Assign(clipboard_);
    if (doc_.Kind == ScheduleKind::Archive) {
        const std::string clash = doc_.AdoptCarriedNames(pasted);
        if (!clash.empty()) {
            ReportMessage(tr("The rows were not pasted: this archive holds another file named %1, and an archive keeps "
                             "one file of each name.")
                              .arg(Qs(clash))
                              .toStdString(),
                          "ERROR", TReportIcon::Error);
            return;
        }
    }
    int index = 0;
    if (doc_.Shown.Count() > 0) {
        const std::vector<int> rows = SelectedRows();
        index = rows.empty() ? doc_.Shown.Count() : rows.back() + 1;
        index = std::min(index, doc_.Shown.Count());
    }
    for (int i = 0; i < pasted.Count(); ++i) {
        auto copy = Scheduledata::CreateFrom(pasted.Items(i));
        if (doc_.Kind == ScheduleKind::Week) copy->SetWeekday(doc_.SelectedWeekday);
        if (doc_.Kind == ScheduleKind::Date) copy->SetDate(doc_.SelectedDate);
        doc_.Shown.Insert(index++, std::move(copy));
    }
    MarkModified();
}

void TScheduleEditForm::SelectAll1Click() { EditGrid->selectAll(); }
