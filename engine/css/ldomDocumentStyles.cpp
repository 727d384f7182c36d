/*
 * Holds a document's style state. setRenderProps builds the default style, the default font and
 * the image scaling from the reader's settings. updateStyles walks the element tree, computing
 * each element's style under a stack of stylesheets, and then assigns render methods children
 * first. Styles and fonts live in two indexed reference-counted caches: each element keeps only
 * their indices, with 0 for none, and styleFonts_ remembers the font chosen for each style index.
 * A set of hashes records what the last rendering was made for, so an unchanged context skips the
 * work. setRenderProps must have set defaultStyle_ before any style is computed.
 */
#include "engine/css/ldomDocumentStyles.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/css/CssComputedStyle.h"
#include "engine/css/CssImportLoader.h"
#include "engine/css/CssImportSource.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"

namespace {

// Key prefixes in the same order as scaling_. ".mode" and ".scale" are appended to each to form
// the settings keys.
constexpr const char* kScalingKeys[4] = {
    "tarnkit.image.scaling.zoomin.inline",
    "tarnkit.image.scaling.zoomin.block",
    "tarnkit.image.scaling.zoomout.inline",
    "tarnkit.image.scaling.zoomout.block",
};

}  // namespace

ldomDocumentStyles::ldomDocumentStyles(ldomDocument& document)
    : document_(document), styleSheet_(&document) {}

// The document's side of the tie (engine/dom/ldomStyleSide.h): its styles are made here, where
// their class is known.
ldomDocumentStyles& ldomDocument::styles() {
    // The side is only ever created here as an ldomDocumentStyles, and the downcast relies on
    // that.
    if (!styleSide_) styleSide_ = std::make_unique<ldomDocumentStyles>(*this);
    return static_cast<ldomDocumentStyles&>(*styleSide_);
}

const ldomDocumentStyles& ldomDocument::styles() const {
    // The const overload may also create the side, which needs the const_cast and requires
    // styleSide_ to be assignable from a const member.
    if (!styleSide_)
        styleSide_ = std::make_unique<ldomDocumentStyles>(const_cast<ldomDocument&>(*this));
    return static_cast<const ldomDocumentStyles&>(*styleSide_);
}

CssStyleSheet& ldomDocument::getStyleSheet() {
    return styles().styleSheet();
}

const CssStyleSheet& ldomDocument::getStyleSheet() const {
    return styles().styleSheet();
}

bool ldomDocumentStyles::computedDisplay(const ldomNode* element, CssDisplay& display) const {
    KsRef<CssStyleRecord> style = getStyle(element);
    if (!style) return false;
    display = style->display;
    return true;
}

// Book fonts are offered only when both flag bits are set. For example, flags 9 (1|8) give the
// document's slot, while flags 1 give -1.
int ldomDocumentStyles::fontDocumentId() const {
    const uint32_t both = DOC_FLAG_ENABLE_INTERNAL_STYLES | DOC_FLAG_ENABLE_DOC_FONTS;
    return (docFlags_ & both) == both ? document_.docSlot() : -1;
}

bool ldomDocumentStyles::setRenderProps(int width, int height, KsRef<KsFont> defaultFont,
                                        int interlineSpace, TnPropAccessor* settings) {
    // The page size is clamped so that later layout never sees a zero or negative size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    bool changed = false;
    const int fontSize = defaultFont ? defaultFont->getSize() : 16;
    for (int kind = 0; kind < 4; ++kind) {
        const string8 modeKey = string8(kScalingKeys[kind]) + ".mode";
        const string8 scaleKey = string8(kScalingKeys[kind]) + ".scale";
        ldomImageScaling s;
        if (settings) {
            s.mode = settings->readIntOr(modeKey.CStr(), 0);
            s.scale = settings->readIntOr(scaleKey.CStr(), 1);
        }
        // A stored scale of 0 asks for an automatic choice. A 40px font gives scale 2 (32..49), a
        // 60px font gives 3, and a 20px font gives 1 with the mode forced to 0.
        if (s.scale == 0) {  // automatic, from the font size
            s.scale = fontSize < 32 ? 1 : fontSize < 50 ? 2 : 3;
            if (s.scale == 1) s.mode = 0;
        }
        // A scale of 1 means no scaling, so the mode is cleared whatever the settings held.
        if (s.scale == 1) s.mode = 0;
        // The resolved values are written back, so an automatic 0 becomes the chosen scale in the
        // settings.
        if (settings) {
            settings->writeInt(modeKey.CStr(), s.mode);
            settings->writeInt(scaleKey.CStr(), s.scale);
        }
        if (!(s == scaling_[kind])) changed = true;
        scaling_[kind] = s;
    }

    // A fresh record is built on every call. It replaces defaultStyle_ only when it differs, so an
    // unchanged style keeps the existing object and its hash.
    KsRef<CssStyleRecord> style = MakeRef<CssStyleRecord>();
    CssStyleRecord& s = *style;
    s.display = CssDisplay::Block;
    s.whiteSpace = CssWhiteSpace::Normal;
    // Alignment and first-line indent stay unset until a style sets them: a paragraph that
    // nothing aligns or indents takes the reader's own paragraph look (ComputeStyle), other
    // blocks are set ragged without an indent.
    s.textAlign = CssTextAlign::Inherit;
    s.textAlignLast = CssTextAlign::Left;
    s.textDecoration = CssTextDecoration::None;
    s.hyphenate = CssHyphenate::Auto;
    s.color = {CssValueType::Unspecified, 0};
    s.backgroundColor = {CssValueType::Unspecified, 0xFFFFFF};
    s.pageBreakBefore = s.pageBreakAfter = s.pageBreakInside = CssPageBreak::Auto;
    s.listStyleType = CssListStyleType::Disc;
    s.listStylePosition = CssListStylePosition::Outside;
    s.verticalAlign = CssVerticalAlign::Baseline;
    if (defaultFont) {
        // The font's family number is clamped into 0..5 before the cast.
        s.fontFamily = static_cast<CssFontFamily>(std::clamp(defaultFont->getFontFamily(), 0, 5));
        // Quoted, to match the quoted face-name list that fontName holds.
        s.fontName = string8("\"") + defaultFont->getTypeFace() + "\"";
    }
    s.fontSize = {CssValueType::Px, fontSize};
    s.fontWeight = CssFontWeight::W400;
    s.fontStyle = CssFontStyle::Normal;
    s.textIndent = {CssValueType::Inherit, 0};
    s.lineHeight = {CssValueType::Percent, interlineSpace};
    // A language tag longer than kMaxLanguageTagBytes is ignored, which leaves lang empty.
    if (bookLanguage_.Length() <= kMaxLanguageTagBytes) s.lang = bookLanguage_;

    // The first call always reports a change, as does a flag change since the last recorded render
    // context.
    if (!renderPropsSet_ || docFlags_ != context_.docFlags) {
        LogDebug("ldomDocument::setRenderProps() - doc flags changed");
        changed = true;
    }
    // The cached hashes are compared first as a cheap test; equality then confirms a match despite
    // possible hash collisions.
    if (!defaultStyle_ || defaultStyle_->hash() != style->hash() || !(*defaultStyle_ == *style)) {
        LogDebug("ldomDocument::setRenderProps() - style is changed");
        defaultStyle_ = style;
        changed = true;
    }
    // A different font object counts as a change, including a switch to or from no font.
    if (defaultFont_.Get() != defaultFont.Get() ||
        (defaultFont && defaultFont_->getHash() != defaultFont->getHash())) {
        LogDebug("ldomDocument::setRenderProps() - font is changed");
        defaultFont_ = defaultFont;
        changed = true;
    }
    if (pageHeight_ != height) {
        LogDebug("ldomDocument::setRenderProps() - page height is changed");
        pageHeight_ = height;
        changed = true;
    }
    if (pageWidth_ != width) {
        LogDebug("ldomDocument::setRenderProps() - page width is changed");
        pageWidth_ = width;
        changed = true;
    }
    renderPropsSet_ = true;
    return changed;
}

KsRef<CssStyleRecord> ldomDocumentStyles::getStyle(const ldomNode* element) const {
    // Non-elements have no style slot, so they get no style.
    if (!element || !element->isElement()) return nullptr;
    return styles_.get(element->styleRef().styleIndex);
}

KsRef<KsFont> ldomDocumentStyles::getFont(const ldomNode* element) const {
    if (!element || !element->isElement()) return nullptr;
    return fonts_.get(element->styleRef().fontIndex);
}

// Drops one use of a style slot. Index 0 stands for no style and is skipped.
void ldomDocumentStyles::releaseStyleIndex(uint16_t index) {
    if (index == 0) return;
    styles_.release(index);
    if (styles_.uses(index) != 0) return;
    // The slot may be reused for another style: its font no longer applies.
    auto it = styleFonts_.find(index);
    if (it != styleFonts_.end()) {
        fonts_.release(it->second);
        styleFonts_.erase(it);
    }
}

// The new style is cached before the old index is released. When both are the same slot, its use
// count never reaches zero in between, so its styleFonts_ entry survives.
void ldomDocumentStyles::setStyle(ldomNode* element, KsRef<CssStyleRecord> style) {
    ldomElementStyleRef ref = element->styleRef();
    const uint16_t old = ref.styleIndex;
    ref.styleIndex = styles_.cache(style);
    element->setStyleRef(ref);
    releaseStyleIndex(old);
}

void ldomDocumentStyles::computeNodeStyle(ldomNode* element, ParentLink link) {
    if (!defaultStyle_ || !element || !element->isElement()) return;
    // The root, the root's direct children and any element whose parent has no style inherit from
    // the default style.
    KsRef<CssStyleRecord> parentStyle = defaultStyle_;
    ldomNode* parent = element->parent();
    if (!element->isRoot() && parent && !parent->isRoot()) {
        // A broken link is only logged; the style is still computed from the parent.
        if (link == ParentLink::Check && parent->childIndexOf(element->getNodeRef()) < 0)
            LogError("Invalid parent->child relation for nodes %d->%d",
                     int(NodeRefKey(parent->getNodeRef())), int(NodeRefKey(element->getNodeRef())));
        if (KsRef<CssStyleRecord> own = getStyle(parent)) parentStyle = own;
    }
    // Style attributes count only when internal styles are enabled. The base font size is the
    // default font's size, or 16 without one.
    KsRef<CssStyleRecord> style =
        ComputeStyle(element, document_.getElementTypePtr(element->nameId()), &styleSheet_,
                     internalStylesEnabled() ? StyleAttribute::Apply : StyleAttribute::Ignore,
                     *parentStyle, defaultFont_ ? defaultFont_->getSize() : 16);
    setStyle(element, style);
    if (!getStyle(element)) {
        LogError("NULL style set!!!");
        setStyle(element, style);
    }
    (void)assignNodeFont(element);
}

// Reuses the font already recorded for this style index while the cache still holds it; otherwise
// it asks FontForStyle and records the result. The element's new font use is taken before its old
// one is released, so a font shared by both is never freed in between.
bool ldomDocumentStyles::assignNodeFont(ldomNode* element) {
    ldomElementStyleRef ref = element->styleRef();
    const uint16_t oldFont = ref.fontIndex;
    auto known = styleFonts_.find(ref.styleIndex);
    if (known != styleFonts_.end() && known->second != 0 && fonts_.get(known->second)) {
        if (known->second != oldFont) {
            fonts_.addRef(known->second);
            ref.fontIndex = known->second;
            element->setStyleRef(ref);
            fonts_.release(oldFont);
        }
        // Returns true whether or not the element's font index changed.
        return true;
    }
    KsRef<CssStyleRecord> style = styles_.get(ref.styleIndex);
    if (!style) {
        LogError("style not found for index %d", ref.styleIndex);
        return false;
    }
    KsRef<KsFont> font = FontForStyle(*style, fontDocumentId());
    // An index of 0 means no font was found or it could not be cached.
    uint16_t index = font ? fonts_.cache(font) : 0;
    if (index == 0) {
        LogError("font not found for style!");
        return false;
    }
    // The map holds a use of its own, so the slot cannot be reused under it.
    fonts_.addRef(index);
    styleFonts_[ref.styleIndex] = index;
    ref.fontIndex = index;
    element->setStyleRef(ref);
    fonts_.release(oldFont);
    return true;
}

// Releases the node's font and style uses, then clears its reference so that a later release
// cannot count them twice.
void ldomDocumentStyles::onNodeDestroyed(ldomNode& node) {
    if (!node.isElement()) return;
    const ldomElementStyleRef ref = node.styleRef();
    fonts_.release(ref.fontIndex);
    releaseStyleIndex(ref.styleIndex);
    node.setStyleRef(ldomElementStyleRef{});
}

void ldomDocumentStyles::dropStyles() {
    // Element references are built as (n << 4) with the element bit for each n from 1 to
    // elementCounter. References are reset directly rather than released, because the caches are
    // cleared as a whole afterwards.
    for (uint32_t n = 1; n <= document_.elementCounter(); ++n) {
        ldomNode* element = document_.nodeForRef((n << 4) | kNodeRefElementBit);
        if (element && !(element->styleRef() == ldomElementStyleRef{}))
            element->setStyleRef(ldomElementStyleRef{});
    }
    styles_.clear();
    fonts_.clear();
    styleFonts_.clear();
}

void ldomDocumentStyles::pushStyleSheet() {
    // Saves a copy of the current sheet; popStyleSheet restores it, discarding every rule parsed
    // since.
    savedStyleSheets_.push_back(styleSheet_);
}

void ldomDocumentStyles::popStyleSheet() {
    // Popping an empty stack does nothing.
    if (savedStyleSheets_.empty()) return;
    styleSheet_ = savedStyleSheets_.back();
    savedStyleSheets_.pop_back();
}

bool ldomDocumentStyles::applyNodeStylesheet(ldomNode* element) {
    static const string16 kDocFragment(u"DocFragment");
    // Only DocFragment elements carry fragment stylesheets.
    if (!element || !element->isElement() || element->name() != kDocFragment) return false;
    if (!internalStylesEnabled() || !document_.getContainer()) return false;
    LogDebug("ldomNode::applyNodeStylesheet()");
    CssContainerImportSource source(document_.getContainer());
    bool pushed = false;
    const string16& linked = element->attrValue("StyleSheet");
    if (!linked.Empty()) {
        pushStyleSheet();
        CssImportLoader loader(styleSheet_, &source);
        // A linked sheet that fails to parse has its level popped again, leaving the sheet
        // unchanged.
        if (loader.parseFile(linked))
            pushed = true;
        else
            popStyleSheet();
    }
    ldomNode* first = element->firstChild();
    if (first && first->isElement() && first->isNodeName("stylesheet")) {
        // A level is pushed only if the linked sheet did not already push one. Each fragment
        // therefore adds at most one level, matching the single pop that updateStyles makes after
        // the subtree.
        const bool pushedHere = !pushed;
        if (pushedHere) pushStyleSheet();
        CssImportLoader loader(styleSheet_, &source);
        if (loader.parseText(first->attrValue("href"), String16ToUtf8(first->text()))) {
            pushed = true;
        } else if (pushedHere) {
            popStyleSheet();
        }
    }
    return pushed;
}

void ldomDocumentStyles::applyDocumentStyleSheet() {
    if (!internalStylesEnabled()) {
        LogDebug("applyDocumentStyleSheet() : DOC_FLAG_ENABLE_INTERNAL_STYLES is disabled");
        return;
    }
    // A linked document stylesheet takes precedence; the FictionBook stylesheet is tried only when
    // there is none or it fails to parse.
    if (!linkedStyleSheet_.Empty() && document_.getContainer()) {
        CssContainerImportSource source(document_.getContainer());
        CssImportLoader loader(styleSheet_, &source);
        if (loader.parseFile(linkedStyleSheet_)) {
            LogDebug(
                "applyDocumentStyleSheet() : Using document stylesheet from "
                "link/stylesheet from %s",
                String16ToUtf8(linkedStyleSheet_).CStr());
            return;
        }
    }
    ldomNode* root = document_.getRootNode();
    const uint16_t fb2 = document_.findElementNameIndex(u"FictionBook");
    const uint16_t sheet = document_.findElementNameIndex(u"stylesheet");
    // A name index of 0 is treated as absent, which leaves node null.
    ldomNode* book = root && fb2 ? root->findChild(kAnyNamespace, fb2) : nullptr;
    ldomNode* node = book && sheet ? book->findChild(kAnyNamespace, sheet) : nullptr;
    if (!node) {
        LogDebug(
            "applyDocumentStyleSheet() : No internal FB2 stylesheet found under "
            "/FictionBook/stylesheet");
        return;
    }
    string8 text = String16ToUtf8(node->text(u'\n'));
    if (text.Empty()) {
        LogDebug("applyDocumentStyleSheet() : stylesheet under /FictionBook/stylesheet is empty");
        return;
    }
    LogDebug("applyDocumentStyleSheet() : Using internal FB2 document stylesheet:\n%s",
             text.CStr());
    (void)styleSheet_.parse(text);
}

bool ldomDocumentStyles::updateStyles() {
    ldomNode* root = document_.getRootNode();
    if (!root || !defaultStyle_) return false;
    // When the document is already rendered and nothing recorded has changed, no work is done.
    if (rendered_ && checkRenderContext()) {
        LogInfo("rendering context is not changed - no render!");
        return false;
    }
    LogInfo("rendering context is changed - full render required...");
    LogInfo("init format data...");
    LogInfo("Dropping existing styles...");
    // Old style and font uses must go before the walk, because every element gets new indices.
    dropStyles();
    LogInfo("Save stylesheet...");
    // This level keeps the document stylesheet's rules and lets them be undone at the end.
    pushStyleSheet();
    LogInfo("Init node styles...");
    applyDocumentStyleSheet();
    // Pre-order, without recursion: books nest deeply.
    struct Frame {
        // The element whose children are being visited.
        ldomNode* node;
        // Index of the next child to visit.
        int next;
        // Whether entering this element pushed a stylesheet level, which is popped after its
        // subtree.
        bool pushed;
    };
    std::vector<Frame> stack;
    std::vector<ldomNode*> postOrder;
    auto enter = [&](ldomNode* element) {
        bool pushed = applyNodeStylesheet(element);
        computeNodeStyle(element, ParentLink::Known);
        stack.push_back({element, 0, pushed});
    };
    enter(root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // top is not used after enter(), because the push_back inside enter() may move the frames.
        if (top.next < top.node->childCount()) {
            ldomNode* child = top.node->childAt(top.next++);
            if (child && child->isElement()) enter(child);
            continue;
        }
        if (top.pushed) popStyleSheet();
        // Children are finished before their parent, which gives the children-first order that
        // assignRenderMethod needs.
        postOrder.push_back(top.node);
        stack.pop_back();
    }
    LogInfo("Restoring stylesheet...");
    popStyleSheet();
    LogInfo("init render method...");
    for (ldomNode* element : postOrder)
        assignRenderMethod(element);
    // Records the context so that the next updateStyles with unchanged inputs can skip the walk.
    updateRenderContext();
    rendered_ = true;
    return true;
}

uint32_t ldomDocumentStyles::nodeStyleHash() const {
    uint32_t h = 0;
    for (uint32_t n = 1; n <= document_.elementCounter(); ++n) {
        ldomNode* element = document_.nodeForRef((n << 4) | kNodeRefElementBit);
        if (!element) continue;
        KsRef<CssStyleRecord> style = getStyle(element);
        KsRef<KsFont> font = getFont(element);
        uint32_t styleHash = style ? style->hash() : 0;
        // An element's font counts only when it also has a style.
        uint32_t fontHash = style && font ? font->getHash() : 0;
        // Mixes the elements in reference order, so the same styles on different elements give a
        // different result.
        h = h * 961u + styleHash * 31u + fontHash;
    }
    return h;
}

uint32_t ldomDocumentStyles::globalHash() const {
    KsFontManager* manager = GetFontManager();
    // Mixes the kerning setting, the manager's hash for this document's fonts, the hinting mode
    // and whether a global weight adjustment is set.
    uint32_t kerning = manager && manager->GetKerning() ? 127368u : 3u;
    uint32_t fonts = manager ? static_cast<uint32_t>(manager->GetHash(fontDocumentId())) : 0;
    uint32_t hinting = manager ? static_cast<uint32_t>(manager->GetHintingMode()) : 0;
    uint32_t c = kerning * 961u + fonts * 31u + hinting;
    uint32_t d = GetGlobalFontWeightAdjustment() != 0 ? c * 75u + 2384761u : c;
    uint32_t e = (d * 75u + 1761u) * 31u;
    // The engine's only hyphenation method finds no places: it counts as none.
    return e + 123u;
}

uint32_t ldomDocumentStyles::computeStyleHash() const {
    const uint32_t M = uint32_t(scaling_[0].mode), A = uint32_t(scaling_[0].scale);
    const uint32_t B = uint32_t(scaling_[1].mode), C = uint32_t(scaling_[1].scale);
    const uint32_t D = uint32_t(scaling_[2].mode), E = uint32_t(scaling_[2].scale);
    const uint32_t F = uint32_t(scaling_[3].mode), G = uint32_t(scaling_[3].scale);
    const uint32_t P = uint32_t(spaceCondensing_);
    const uint32_t nodes = nodeStyleHash();
    const uint32_t global = globalHash();
    LogDebug(
        "Calculating style hash...  elemCount=%d, globalHash=%08x, docFlags=%08x, "
        "nodeStyleHash=%08x",
        int(document_.elementCounter()), global, docFlags_, nodes);
    // Mixes the four image scalings, the node style hash, space condensing, the global hash and
    // the document flags. The same inputs always give the same value, which is what
    // checkRenderContext relies on.
    uint32_t h = ((A + B) * 33u + C + D) * 33u + E + F;
    h = h * 33u + G + nodes * 31u;
    h = (h * 31u + P) * 31u + global;
    return h * 31u + docFlags_ + M * 970034143u;
}

uint32_t ldomDocumentStyles::renderStylesheetHash() const {
    // Combines the stylesheet's rules, the default style and the default font, with 0 standing for
    // a missing one.
    return styleSheet_.hash() * 961u + (defaultStyle_ ? defaultStyle_->hash() : 0u) * 31u +
           (defaultFont_ ? defaultFont_->getHash() : 0u);
}

void ldomDocumentStyles::updateRenderContext() {
    context_.styleHash = computeStyleHash();
    context_.stylesheetHash = renderStylesheetHash();
    context_.docFlags = docFlags_;
    context_.width = pageWidth_;
    context_.height = pageHeight_;
    LogDebug(
        "Updating render properties: styleHash=%x, stylesheetHash=%x, docflags=%x, "
        "width=%x, height=%x",
        context_.styleHash, context_.stylesheetHash, context_.docFlags, unsigned(context_.width),
        unsigned(context_.height));
}

bool ldomDocumentStyles::checkRenderContext() const {
    ldomNode* root = document_.getRootNode();
    // An unstyled root means nothing has been rendered yet.
    if (!root || !getStyle(root)) {
        LogDebug("checkRenderContext: style is not set for root node");
        return false;
    }
    uint32_t styleHash = computeStyleHash();
    if (styleHash != context_.styleHash) {
        LogDebug("checkRenderContext: Style hash doesn't match %x!=%x", styleHash,
                 context_.styleHash);
        return false;
    }
    uint32_t sheetHash = renderStylesheetHash();
    if (sheetHash != context_.stylesheetHash) {
        LogDebug("checkRenderContext: Stylesheet hash doesn't match %x!=%x", sheetHash,
                 context_.stylesheetHash);
        return false;
    }
    if (docFlags_ != context_.docFlags) {
        LogDebug("checkRenderContext: Doc flags don't match %x!=%x", docFlags_, context_.docFlags);
        return false;
    }
    if (pageWidth_ != context_.width) {
        LogDebug("checkRenderContext: Width doesn't match %x!=%x", unsigned(pageWidth_),
                 unsigned(context_.width));
        return false;
    }
    if (pageHeight_ != context_.height) {
        LogDebug("checkRenderContext: Page height doesn't match %x!=%x", unsigned(pageHeight_),
                 unsigned(context_.height));
        return false;
    }
    // Reaches here only when all five recorded values match the current ones.
    return true;
}
