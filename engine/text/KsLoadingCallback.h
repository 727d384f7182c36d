#pragma once

// Receives the progress of a long load and layout (the document view implements it). Parsers call
// it from their updateProgress, the page context while the document is laid out, on the thread
// that does the work.
class KsLoadingCallback {
public:
    virtual ~KsLoadingCallback() = default;
    // Enough of the book has been read to show its first pages.
    virtual void OnFirstPagesReady() {}
    // `percent` (0-100) of the input has been read.
    virtual void OnLoadProgress(int /*percent*/) {}
    // `percent` (0-100) of the document has been laid out.
    virtual void OnFormatProgress(int /*percent*/) {}
};
