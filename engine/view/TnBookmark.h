#pragma once

#include <cstdint>

#include "engine/core/KsString.h"

// What a bookmark marks. The reader sets last positions and numbered bookmarks; comments and
// corrections (and any other non-zero kind) are only highlighted.
enum class TnBookmarkType : int { LastPosition = 0, Numbered = 1, Comment = 2, Correction = 3 };

// Numbered bookmarks are 1..kMaxNumberedBookmarks (the shortcuts of the reader's commands).
constexpr int kMaxNumberedBookmarks = 63;

// A place in a book the reader wants back: positions as path texts (they survive re-layout),
// where it lies in the book and what it reads like.
struct TnBookmark {
    string16 startPos;
    string16 endPos;
    // 0..10000: how far into the book the start lies.
    int percent = 0;
    TnBookmarkType type = TnBookmarkType::LastPosition;
    // 1..kMaxNumberedBookmarks for a numbered bookmark, 0 otherwise.
    int shortcut = 0;
    // The text at the place, the titles of the sections around it, the reader's comment.
    string16 posText;
    string16 titleText;
    string16 commentText;
    // Seconds since 1970.
    int64_t timestamp = 0;
};

// y x 10000 / height, in 64 bits (a tall document times 10000 overflows 32 bits): 10000 at or
// beyond the height, 0 when either is not positive.
int BookmarkPercent(int y, int height);
