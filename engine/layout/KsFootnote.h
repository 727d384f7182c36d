#pragma once

#include <vector>

#include "engine/core/KsString.h"

// A footnote body: its id (the target of "#id" links) and its lines, as indexes into the page
// context's line list, in report order. Lines are stored once; the footnote only refers to them.
class KsFootnote {
public:
    explicit KsFootnote(const string16& id) : id_(id) {}

    const string16& id() const { return id_; }
    const std::vector<int>& lines() const { return lines_; }
    void addLine(int lineIndex) { lines_.push_back(lineIndex); }

private:
    string16 id_;
    std::vector<int> lines_;
};
