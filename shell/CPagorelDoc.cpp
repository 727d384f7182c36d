#include "shell/CPagorelDoc.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/core/StringConvert.h"
#include "shell/BookExtensions.h"
#include "shell/DocViewDriver.h"

namespace {

// Page images in the colour draw buffer.
constexpr int kColourBitsPerPixel = -1;

}  // namespace

CPagorelDoc::CPagorelDoc() : view_(MakeRef<KsDocView>(kColourBitsPerPixel)) {}

CPagorelDoc::OpenResult CPagorelDoc::OnOpenDocument(const std::string& path, int viewWidth,
                                                    int viewHeight, KsViewMode mode) {
    if (!IsAcceptedBookPath(path)) return OpenResult::Refused;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || access(path.c_str(), R_OK) != 0)
        return OpenResult::Missing;
    KsRef<KsDocView> view = MakeRef<KsDocView>(kColourBitsPerPixel);
    view->setLoadingCallback(loadingCallback_);
    DocViewDriver driver(*view);
    driver.Resize(viewWidth, viewHeight);
    driver.SetPageMode(mode == KsViewMode::Pages);
    // A book that cannot be read still opens: the view then holds its error document.
    (void)view->LoadDocument(Utf8ToString16(path.c_str()));
    // The one layout, for the size and mode set above.
    driver.LayOut();
    view->setLoadingCallback(nullptr);
    view_ = view;
    pathName_ = path;
    return OpenResult::Opened;
}

bool CPagorelDoc::IsLoaded() const {
    return view_->getDocument() != nullptr;
}

std::string CPagorelDoc::GetTitle() const {
    const size_t slash = pathName_.find_last_of('/');
    return slash == std::string::npos ? pathName_ : pathName_.substr(slash + 1);
}
