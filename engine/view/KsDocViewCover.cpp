// The cover page: the book's cover picture scaled to the page, or, without a picture that can be
// read, the authors, title and series set in the middle of the page.
#include <algorithm>
#include <cstdint>

#include "engine/core/Limits.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/layout/FormattedText.h"
#include "engine/load/BookCoverImage.h"
#include "engine/view/KsDocView.h"

namespace {

// A cover smaller than this either way is not drawn.
constexpr int kMinCoverSide = 130;
// A picture needs at least this height to be shown.
constexpr int kMinCoverImageHeight = 31;
// Pictures up to this many pixels are decoded whole and shrunk by area averages (smooth);
// larger ones are sampled straight to their drawn size.
constexpr int64_t kMaxSmoothCoverPixels = 8ll * 1024 * 1024;
constexpr int kFixedOne = 1 << 16;

// The base font size of the cover text for a cover `width` pixels wide.
int CoverFontSize(int width) {
    if (width < 200) return 16;
    if (width < 300) return 18;
    if (width < 500) return 20;
    if (width < 700) return 22;
    return 24;
}

void AddCoverLine(FormattedText& text, const KsRef<KsFont>& font, const string16& line) {
    if (!font || line.Empty()) return;
    // One and a half lines per line: the cover text is set loosely.
    constexpr int kLineSpacing = 24;
    text.addTextRun(font, line.CStr(), line.Length(), kNoColor, kNoColor,
                    SRC_ALIGN_CENTER | SRC_OWN_TEXT, kLineSpacing, 0, nullptr, 0, 0);
}

// The picture scaled to fit `width` x `height` with its proportions kept (16.16 fixed point, the
// smaller factor of the two sides). The picture is never widened to the whole page side: a
// stretched cover looks wrong, a margin beside it does not.
void FitCoverImage(int imageWidth, int imageHeight, int width, int height, int& drawnWidth,
                   int& drawnHeight) {
    const int64_t scaleX = (int64_t{width} * kFixedOne) / imageWidth;
    const int64_t scaleY = (int64_t{height} * kFixedOne) / imageHeight;
    const int64_t scale = std::min(scaleX, scaleY);
    drawnWidth = static_cast<int>(std::clamp<int64_t>(imageWidth * scale / kFixedOne, 1, width));
    drawnHeight = static_cast<int>(std::clamp<int64_t>(imageHeight * scale / kFixedOne, 1, height));
}

}  // namespace

void KsDocView::drawCoverTo(KsDrawBuf& buffer, const KsRect& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width < kMinCoverSide || height < kMinCoverSide || !doc_) return;

    KsImageSourceRef image = BookCoverImage(*doc_);
    if (image && height >= kMinCoverImageHeight) {
        int drawnWidth = 0;
        int drawnHeight = 0;
        FitCoverImage(image->GetWidth(), image->GetHeight(), width, height, drawnWidth,
                      drawnHeight);
        const int x = rect.left + (width - drawnWidth) / 2;
        const int y = rect.top + (height - drawnHeight) / 2;
        // Through a colour buffer: transparent parts show the page colour, and gray page
        // buffers get the picture's colours converted once.
        if (int64_t{image->GetWidth()} * image->GetHeight() <= kMaxSmoothCoverPixels) {
            KsColorDrawBuf picture(image->GetWidth(), image->GetHeight(), 32);
            picture.Clear(backgroundColor_);
            picture.Draw(image, 0, 0, image->GetWidth(), image->GetHeight(), KsDither::No);
            buffer.DrawRescaled(&picture, x, y, drawnWidth, drawnHeight, 0);
        } else {
            KsColorDrawBuf picture(drawnWidth, drawnHeight, 32);
            picture.Clear(backgroundColor_);
            picture.Draw(image, 0, 0, drawnWidth, drawnHeight, KsDither::No);
            picture.DrawTo(&buffer, x, y, 0, nullptr);
        }
        return;
    }

    KsFontManager* manager = GetFontManager();
    if (!manager) return;
    const int size = CoverFontSize(width);
    const string8 face("Times New Roman");
    KsRef<KsFont> authorFont = manager->GetFont(size, 700, false, KS_FONT_FAMILY_SERIF, face);
    KsRef<KsFont> titleFont = manager->GetFont(size + 4, 700, false, KS_FONT_FAMILY_SERIF, face);
    KsRef<KsFont> seriesFont = manager->GetFont(size - 3, 400, true, KS_FONT_FAMILY_SERIF, face);
    string16 title = docProps_->readTextOr("doc.title", string16());
    if (title.Empty()) title = string16("no title");
    string16 series = docProps_->readTextOr("doc.series.name", string16());
    const string16 number = docProps_->readTextOr("doc.series.number", string16());
    if (!series.Empty() && !number.Empty()) series += string16(" #") + number;
    const int textWidth = width * 3 / 4;
    FormattedText text(textWidth);
    AddCoverLine(text, authorFont, docProps_->readTextOr("doc.authors", string16()));
    AddCoverLine(text, titleFont, title);
    AddCoverLine(text, seriesFont, series);
    const int textHeight = text.Format(textWidth, height);
    text.Draw(&buffer, rect.left + (width - textWidth) / 2,
              rect.top + std::max(0, (height - textHeight) / 2), nullptr, nullptr);
}
