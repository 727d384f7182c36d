#pragma once

#include <memory>
#include <utility>

#include "engine/core/KsRefCounter.h"
#include "engine/graphics/KsDrawBuf.h"

// A drawn screen of the view, shared between the view's page image cache and whoever shows it
// (the window copies it to the screen, quillet-cli writes it to a PNG file). The buffer is the
// view's size, already turned by the view's rotation.
class KsPageImage : public KsRefCounter {
public:
    explicit KsPageImage(std::unique_ptr<KsDrawBuf> buffer) : buffer_(std::move(buffer)) {}

    KsDrawBuf& buffer() const { return *buffer_; }
    // Gives the pixels up for drawing another screen; only for an image nobody else holds, which
    // is dropped right after.
    std::unique_ptr<KsDrawBuf> takeBuffer() { return std::move(buffer_); }

private:
    std::unique_ptr<KsDrawBuf> buffer_;
};

using KsPageImageRef = KsRef<KsPageImage>;
