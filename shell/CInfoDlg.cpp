/*
 * Shows the open book's metadata read-only, reading fresh values from the view on each DoModal and
 * tracing the dialog's opening and closing around the blocking call.
 */
#include "shell/CInfoDlg.h"

#include "shell/ShellTrace.h"
#include "shell/platform/BookDialogs.h"

CInfoDlg::CInfoDlg(KsDocView& view, FrameWindow& owner) : view_(view), owner_(owner) {}

void CInfoDlg::DoModal() {
    values_ = ReadBookInformation(view_);
    const std::vector<LabelledText> rows = BookInformationRows(values_);
    ShellTrace::Get().DialogOpened(kInformationCaption, rows);
    ShowReadOnlyFieldsDialog(&owner_, kInformationCaption, rows);
    ShellTrace::Get().DialogClosed(kInformationCaption);
}
