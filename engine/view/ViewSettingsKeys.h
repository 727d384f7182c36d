/*
 * Declares the string keys under which the view settings are stored. The string values are the
 * stored names: renaming a constant changes nothing stored, but changing its string moves the
 * setting to a new key, and the value under the old key is no longer read through it. Being inline
 * constexpr, each constant has one definition shared by every file that includes the header.
 */
#pragma once

// Keys of the view settings. "tarnkit." keys are engine options, "window." options of the host
// window, "font." and "background." text rendering, "tnv." per-file host options, "styles."
// stylesheet fragments.

inline constexpr const char* PROP_MIN_FILE_SIZE_TO_CACHE = "tarnkit.cache.filesize.min";
// Filled with 65536 by default, against 300000 for PROP_MIN_FILE_SIZE_TO_CACHE.
inline constexpr const char* PROP_FORCED_MIN_FILE_SIZE_TO_CACHE =
    "tarnkit.cache.forced.filesize.min";
inline constexpr const char* PROP_PROGRESS_SHOW_FIRST_PAGE = "tarnkit.progress.show.first.page";
// Limited to the list {2, 1, 0}.
inline constexpr const char* PROP_FONT_ANTIALIASING = "font.antialiasing.mode";
inline constexpr const char* PROP_FONT_COLOR = "font.color.default";
inline constexpr const char* PROP_BACKGROUND_COLOR = "background.color.default";
// The status-line font keys (color, face and size) live under "tarnkit.page.header", not under
// "window.status" like the other status keys.
inline constexpr const char* PROP_STATUS_FONT_COLOR = "tarnkit.page.header.font.color";
inline constexpr const char* PROP_AUTOSAVE_BOOKMARKS = "tarnkit.autosave.bookmarks";
// Limited to 1, 0, 2..8, 10 and 14, and filled with 1 when absent.
inline constexpr const char* PROP_DISPLAY_FULL_UPDATE_INTERVAL =
    "tarnkit.display.full.update.interval";
inline constexpr const char* PROP_DISPLAY_TURBO_UPDATE_MODE = "tarnkit.display.turbo.update";
// Rewritten to the first registered face when it names none of them; PROP_FALLBACK_FONT_FACE
// copies it when absent.
inline constexpr const char* PROP_FONT_FACE = "font.face.default";
inline constexpr const char* PROP_STATUS_FONT_FACE = "tarnkit.page.header.font.face";
inline constexpr const char* PROP_FALLBACK_FONT_FACE = "tarnkit.font.fallback.face";
// Set and limited only when fillDefaultProperties is given a non-empty size list.
inline constexpr const char* PROP_FONT_SIZE = "tarnkit.font.size";
inline constexpr const char* PROP_INTERLINE_SPACE = "tarnkit.interline.space";
// Limited to 0 through 3.
inline constexpr const char* PROP_ROTATE_ANGLE = "window.rotate.angle";
inline constexpr const char* PROP_FONT_WEIGHT_EMBOLDEN = "font.face.weight.embolden";
inline constexpr const char* PROP_EMBEDDED_STYLES = "tarnkit.doc.embedded.styles.enabled";
inline constexpr const char* PROP_EMBEDDED_FONTS = "tarnkit.doc.embedded.fonts.enabled";
inline constexpr const char* PROP_FONT_HINTING = "font.hinting.mode";
inline constexpr const char* PROP_LANDSCAPE_PAGES = "window.landscape.pages";
inline constexpr const char* PROP_PAGE_VIEW_MODE = "tarnkit.page.view.mode";
inline constexpr const char* PROP_FOOTNOTES = "tarnkit.footnotes";
// Despite the constant's name, the value is a "window.status" key like the other status items; it
// is limited to 0 and 1.
inline constexpr const char* PROP_SHOW_TIME = "window.status.clock";
inline constexpr const char* PROP_DISPLAY_INVERSE = "tarnkit.display.inverse";
inline constexpr const char* PROP_BOOKMARK_ICONS = "tarnkit.bookmarks.icons";
inline constexpr const char* PROP_FONT_KERNING_ENABLED = "font.kerning.enabled";
// Filled with 2 and limited to 0, 1 and 2.
inline constexpr const char* PROP_HIGHLIGHT_COMMENT_BOOKMARKS = "tarnkit.highlight.bookmarks";
inline constexpr const char* PROP_HIGHLIGHT_SELECTION_COLOR = "tarnkit.highlight.selection.color";
inline constexpr const char* PROP_HIGHLIGHT_BOOKMARK_COLOR_COMMENT =
    "tarnkit.highlight.bookmarks.color.comment";
inline constexpr const char* PROP_HIGHLIGHT_BOOKMARK_COLOR_CORRECTION =
    "tarnkit.highlight.bookmarks.color.correction";
inline constexpr const char* PROP_STATUS_LINE = "window.status.line";
inline constexpr const char* PROP_PAGE_MARGIN_TOP = "tarnkit.page.margin.top";
inline constexpr const char* PROP_PAGE_MARGIN_BOTTOM = "tarnkit.page.margin.bottom";
inline constexpr const char* PROP_PAGE_MARGIN_LEFT = "tarnkit.page.margin.left";
inline constexpr const char* PROP_PAGE_MARGIN_RIGHT = "tarnkit.page.margin.right";
// Clamped to 8..32, and 22 when absent.
inline constexpr const char* PROP_STATUS_FONT_SIZE = "tarnkit.page.header.font.size";
inline constexpr const char* PROP_SHOW_TITLE = "window.status.title";
inline constexpr const char* PROP_SHOW_BATTERY = "window.status.battery";
inline constexpr const char* PROP_SHOW_BATTERY_PERCENT = "window.status.battery.percent";
inline constexpr const char* PROP_SHOW_PAGE_COUNT = "window.status.pos.page.count";
inline constexpr const char* PROP_SHOW_PAGE_NUMBER = "window.status.pos.page.number";
inline constexpr const char* PROP_SHOW_POS_PERCENT = "window.status.pos.percent";
inline constexpr const char* PROP_STATUS_CHAPTER_MARKS = "tarnkit.page.header.chapter.marks";
inline constexpr const char* PROP_FLOATING_PUNCTUATION =
    "tarnkit.style.floating.punctuation.enabled";
inline constexpr const char* PROP_TXT_OPTION_PREFORMATTED = "tarnkit.file.txt.preformatted";
// Stored as text and filled with "1.00".
inline constexpr const char* PROP_FONT_GAMMA = "font.gamma";
// The four scale keys default to 1 for the block keys and 0 for the inline keys, for both zoom
// directions.
inline constexpr const char* PROP_IMG_SCALING_ZOOMOUT_BLOCK_SCALE =
    "tarnkit.image.scaling.zoomout.block.scale";
inline constexpr const char* PROP_IMG_SCALING_ZOOMOUT_INLINE_SCALE =
    "tarnkit.image.scaling.zoomout.inline.scale";
inline constexpr const char* PROP_IMG_SCALING_ZOOMIN_BLOCK_SCALE =
    "tarnkit.image.scaling.zoomin.block.scale";
inline constexpr const char* PROP_IMG_SCALING_ZOOMIN_INLINE_SCALE =
    "tarnkit.image.scaling.zoomin.inline.scale";
// All four mode keys default to 0.
inline constexpr const char* PROP_IMG_SCALING_ZOOMOUT_BLOCK_MODE =
    "tarnkit.image.scaling.zoomout.block.mode";
inline constexpr const char* PROP_IMG_SCALING_ZOOMOUT_INLINE_MODE =
    "tarnkit.image.scaling.zoomout.inline.mode";
inline constexpr const char* PROP_IMG_SCALING_ZOOMIN_BLOCK_MODE =
    "tarnkit.image.scaling.zoomin.block.mode";
inline constexpr const char* PROP_IMG_SCALING_ZOOMIN_INLINE_MODE =
    "tarnkit.image.scaling.zoomin.inline.mode";
// Clamped to 25..100, and 50 when absent.
inline constexpr const char* PROP_FORMAT_SPACE_CONDENSING_PERCENT =
    "tarnkit.style.space.condensing.percent";
// The only "tnv." key here; filled with 22.
inline constexpr const char* PROP_FILE_PROPS_FONT_SIZE = "tnv.file.props.font.size";
// Hyphenation by dictionary: 1 on, 0 off (soft hyphens break lines either way); the language is
// "auto" (the book's "doc.language") or a language code such as "en-US".
inline constexpr const char* PROP_HYPHENATION_ENABLED = "tarnkit.hyphenation.enabled";
// Filled with "auto" when absent.
inline constexpr const char* PROP_HYPHENATION_LANGUAGE = "tarnkit.hyphenation.language";
