/*
 * Shows one RecordingModel in two list controls, a main list and an optional twin, keeping their
 * check marks and the row being played in step. A mark changes in one direction only: a list's
 * check cell passes it to the model, and the model's dataChanged writes it into both lists through
 * ShowCheck. The current recording is held by path and name rather than by row, so after Replace
 * or Clear, FindCurrent can locate its new row, and RowAfterCurrent and RowBeforeCurrent can still
 * step past it when it is no longer listed.
 */
#include "recordinglists.h"

#include "cellcheckbox.h"
#include "configlistctrl.h"
#include "recordinglist.h"
#include "recordingmodel.h"
#include "recordingscan.h"

RecordingLists::RecordingLists(QObject* parent) : QObject(parent), model_(new RecordingModel(this)) {
  // Whoever changes a mark in the model, both lists show it.
  connect(model_, &RecordingModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last) {
            // A change confined to columns entirely left or right of the check column is ignored.
            if (first.column() > recording_column::kCheck || last.column() < recording_column::kCheck) return;
            for (int row = first.row(); row <= last.row(); ++row) {
              // ShowCheck leaves a cell alone when its text already matches, so writing to both
              // lists costs nothing where the mark is already shown.
              ShowCheck(main_, row, model_->IsChecked(row));
              ShowCheck(twin_, row, model_->IsChecked(row));
            }
          });
}

RecordingLists::~RecordingLists() = default;

void RecordingLists::SetMainList(CConfigListCtrl* list) {
  main_ = list;
  // The lambda reads currentRow_ each time the list asks, so a later SetCurrent or FindCurrent
  // shows on the next repaint; list must not be null here.
  list->SetPlayedRowSource([this] { return currentRow_; });
  AttachCells(list);
  FollowCellsOf(list);
}

void RecordingLists::SetTwinList(CConfigListCtrl* list) {
  twin_ = list;
  // A null list detaches the twin: twin_ becomes null and every later twin_ use skips it.
  if (!list) return;
  list->SetPlayedRowSource([this] { return currentRow_; });
  AttachCells(list);
  FollowCellsOf(list);
}

CConfigListCtrl* RecordingLists::MainList() const { return main_; }
CConfigListCtrl* RecordingLists::TwinList() const { return twin_; }

void RecordingLists::FollowCellsOf(CConfigListCtrl* list) {
  // The user toggles a mark in one list; the model takes it and hands it to the other list.
  connect(list, &CConfigListCtrl::cellTextChanged, this, [this, list](int row, int column) {
    if (column != CConfigListCtrl::kCheckColumn) return;
    // A cell that is not a CCellCheckBox leaves the model unchanged.
    if (auto* box = dynamic_cast<CCellCheckBox*>(list->GetCell(row, column))) model_->SetChecked(row, box->IsChecked());
  });
}

void RecordingLists::AttachCells(CConfigListCtrl* list) {
  if (!list) return;
  AttachCheckCells(*list);
  // Once the check cells are attached, the marks the model already holds are written into them.
  for (int row : model_->CheckedRows()) ShowCheck(list, row, true);
}

void RecordingLists::ShowCheck(CConfigListCtrl* list, int row, bool checked) {
  if (!list) return;
  CCellCtrl* cell = list->GetCell(row, CConfigListCtrl::kCheckColumn);
  if (!cell) return;
  // A mark is stored in the cell as the text "1" or "0".
  const QString text = checked ? QStringLiteral("1") : QStringLiteral("0");
  if (cell->text == text) return;
  cell->text = text;
  list->UpdateCellText(cell, text);
}

void RecordingLists::Replace(std::vector<RecordingEntry> entries) {
  // Each incoming entry's checked field is emptied before the model takes it, so a replaced list
  // starts with no marks.
  for (RecordingEntry& entry : entries) entry.checked.clear();
  model_->SetEntries(std::move(entries));
  // The current row is found again before the lists are redrawn, so the played row points at the
  // new index, or -1 if the path is gone.
  FindCurrent();
  AttachCells(main_);
  AttachCells(twin_);
  emit rowsReplaced();
}

void RecordingLists::Clear() {
  model_->Clear();
  FindCurrent();
  emit rowsReplaced();
}

int RecordingLists::RowCount() const { return model_->RowCount(); }

QString RecordingLists::PathOf(int row) const {
  // A row out of range, -1 included, gives an empty string; SetCurrent relies on this to set
  // currentRow_ to -1.
  return row >= 0 && row < RowCount() ? model_->Entry(row).path : QString();
}

QString RecordingLists::NameOf(int row) const {
  return row >= 0 && row < RowCount() ? model_->Entry(row).name : QString();
}

bool RecordingLists::IsChecked(int row) const { return model_->IsChecked(row); }

void RecordingLists::SetChecked(int row, bool checked) { model_->SetChecked(row, checked); }

void RecordingLists::CheckAll(bool checked) {
  // Redraw is off in both lists while every row's SetChecked fires dataChanged, then back on for
  // one repaint.
  for (CConfigListCtrl* list : {main_.data(), twin_.data()})
    if (list) list->SetRedraw(false);
  for (int row = 0; row < RowCount(); ++row) model_->SetChecked(row, checked);
  for (CConfigListCtrl* list : {main_.data(), twin_.data()})
    if (list) list->SetRedraw(true);
}

std::vector<int> RecordingLists::CheckedRows() const { return model_->CheckedRows(); }

// -1 when there is no main list.
int RecordingLists::FirstSelectedRow() const { return main_ ? main_->GetFirstSelectedItem() : -1; }

void RecordingLists::SelectInBoth(int row) {
  for (CConfigListCtrl* list : {main_.data(), twin_.data()}) {
    if (!list) continue;
    list->DeselectAll();
    // Row -1 leaves both lists with no selection.
    if (row >= 0) list->SelectItem(row);
  }
}

void RecordingLists::SelectAndRevealInBoth(int row) {
  SelectInBoth(row);
  for (CConfigListCtrl* list : {main_.data(), twin_.data()}) {
    if (!list) continue;
    list->EnsureVisible(row, false);
    // repaint paints at once instead of waiting for a queued update.
    list->repaint();
  }
}

void RecordingLists::SelectInTwin(int row) {
  if (!twin_) return;
  // A click beside the rows leaves the main list without a selection: the twin follows it.
  twin_->DeselectAll();
  if (row >= 0) twin_->SelectItem(row);
}

void RecordingLists::SetHotRow(int row) {
  if (main_) main_->SetHotItem(row);
}

void RecordingLists::UpdateLists() {
  for (CConfigListCtrl* list : {main_.data(), twin_.data()})
    if (list) list->update();
}

void RecordingLists::SetCurrent(int row) {
  currentPath_ = PathOf(row);
  currentName_ = NameOf(row);
  // An out-of-range row gives an empty path and name, and a row of -1.
  currentRow_ = currentPath_.isEmpty() ? -1 : row;
  UpdateLists();
}

void RecordingLists::ClearCurrent() {
  currentPath_.clear();
  currentName_.clear();
  currentRow_ = -1;
  UpdateLists();
}

void RecordingLists::FindCurrent() {
  currentRow_ = -1;
  // A path that is set but no longer listed leaves the row at -1 and keeps the path and name for
  // the neighbour lookups below.
  if (currentPath_.isEmpty()) return;
  for (int row = 0; row < RowCount(); ++row) {
    if (model_->Entry(row).path == currentPath_) {
      currentRow_ = row;
      return;
    }
  }
}

int RecordingLists::RowAfterCurrent() const {
  // While the current row is listed, its neighbour; this may be RowCount(), which the caller must
  // check.
  if (currentRow_ >= 0) return currentRow_ + 1;
  // With nothing current, stepping starts from the first row.
  if (currentPath_.isEmpty()) return 0;
  // The rows are sorted by name (ordinal): the first row past the hidden recording's place.
  int row = 0;
  while (row < RowCount() && !NameLess(currentName_, model_->Entry(row).name)) ++row;
  // Names A, C, E with hidden current D: rows 0 and 1 are not greater, row 2 (E) is, so 2 is
  // returned; RowCount() when no name is greater.
  return row;
}

int RecordingLists::RowBeforeCurrent() const {
  if (currentRow_ >= 0) return currentRow_ - 1;
  if (currentPath_.isEmpty()) return -1;
  int row = RowCount() - 1;
  while (row >= 0 && !NameLess(model_->Entry(row).name, currentName_)) --row;
  // Same rows and D: row 2 (E) is not less, row 1 (C) is, so 1 is returned; -1 when no name is
  // smaller.
  return row;
}
