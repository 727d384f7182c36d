#include "shell/DocViewDriver.h"

bool DocViewDriver::HasDocument() const {
    return view_.getDocument() != nullptr;
}

bool DocViewDriver::DrawsPages() const {
    return false;
}

void DocViewDriver::Resize(int, int) {}

int DocViewDriver::DoCommand(int, int) {
    return 0;
}

void DocViewDriver::StepFontSize(int) {}

void DocViewDriver::HistoryBack() {}

void DocViewDriver::StepLink(int) {}

void DocViewDriver::FollowActiveLink() {}

DocViewDriver::ScrollState DocViewDriver::RefreshScrollState() {
    return {};
}

int DocViewDriver::ScrollValueToY(int) {
    return 0;
}

int DocViewDriver::CurrentY() {
    return 0;
}

int DocViewDriver::PageIndex() {
    return 0;
}

int DocViewDriver::PageCount() {
    return 0;
}

bool DocViewDriver::PageMode() const {
    return false;
}

DocViewDriver::ScreenImage DocViewDriver::CurrentScreen() {
    return {};
}

void DocViewDriver::BeginSelection(int, int) {}

void DocViewDriver::ExtendSelection(int, int) {}

void DocViewDriver::SelectAll() {}

void DocViewDriver::ClearSelection() {}

std::string DocViewDriver::SelectedText() {
    return "";
}

std::string DocViewDriver::LinkAt(int, int) {
    return "";
}

bool DocViewDriver::GoLink(const std::string&) {
    return false;
}
