/*
 * Holds a document's nodes. ldomNode handles live in two instance tables, elements and texts, made
 * of lazily allocated blocks indexed by node number. Each handle's data word holds either an index
 * into a pool of mutable objects or the address of a record in a chunked storage. persistNode
 * moves a mutable node's content into a record and modifyNode brings it back, flipping bit 1 of
 * the node ref each way. Style entries and render rectangles sit in their own storages, addressed
 * by the node ref. Released numbers are reused through a free list, and once a node limit or a
 * storage budget is hit the collection is marked full and new nodes come back null.
 */
#include "engine/dom/tinyNodeCollection.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/dom/ldomDocumentTable.h"

namespace {

// Chunk sizes and memory budgets of the four storages.
constexpr uint32_t kTextChunkSize = 0x8000;
constexpr uint32_t kTextBudget = 0x280000;
constexpr uint32_t kElementChunkSize = 0x4000;
constexpr uint32_t kElementBudget = 0x480000;
constexpr uint32_t kRectChunkSize = 0x8000;
constexpr uint32_t kRectBudget = 0x180000;
constexpr uint32_t kStyleChunkSize = 0x4000;
constexpr uint32_t kStyleBudget = 0x100000;

// Style entries: 4096 of 4 bytes per chunk; render rectangles: 2048 of 16 bytes per chunk.
inline uint32_t StyleChunk(uint32_t nodeRef) {
    // The node number is nodeRef >> 4, so the chunk is number / 4096 and the offset (number %
    // 4096) * 4: number 5000 gives chunk 1, offset 3616. 4096 entries of 4 bytes fill the
    // 0x4000-byte style chunk.
    return nodeRef >> 16;
}
inline uint32_t StyleOffset(uint32_t nodeRef) {
    return ((nodeRef >> 4) & 0xFFF) * sizeof(ldomElementStyleRef);
}
inline uint32_t RectChunk(uint32_t nodeRef) {
    // Number / 2048 and (number % 2048) * 16, so 2048 rectangles fill the 0x8000-byte chunk;
    // number 5000 gives chunk 2, offset 14464.
    return nodeRef >> 15;
}
inline uint32_t RectOffset(uint32_t nodeRef) {
    return ((nodeRef >> 4) & 0x7FF) * sizeof(ldomRenderRect);
}

}  // namespace

tinyNodeCollection::tinyNodeCollection()
    : textStorage_(this, 't', kTextChunkSize, kTextBudget),
      elementStorage_(this, 'e', kElementChunkSize, kElementBudget),
      rectStorage_(this, 'r', kRectChunkSize, kRectBudget),
      styleStorage_(this, 's', kStyleChunkSize, kStyleBudget) {
    docSlot_ = ldomDocumentTable::registerDocument(this);
    // Without a document slot allocateNode refuses every node, so the collection starts full and
    // without a root.
    if (docSlot_ < 0) {
        full_ = true;
        return;
    }
    // The root: element number 1, no parent, ids 0.
    createElement(0, 0, 0);
}

tinyNodeCollection::~tinyNodeCollection() {
    ldomDocumentTable::unregisterDocument(this);
}

ldomNode* tinyNodeCollection::entry(bool element, uint32_t number) const {
    const InstanceTable& table = element ? elements_ : texts_;
    // Number 0 is never handed out, because numbering starts at 1; numbers past the counter or in
    // a block not yet allocated give null.
    if (number == 0 || number > table.counter) return nullptr;
    const std::unique_ptr<ldomNode[]>& block = table.blocks[number / kBlockSize];
    return block ? &block[number % kBlockSize] : nullptr;
}

ldomNode* tinyNodeCollection::getRootNode() const {
    // Node number 1 (1 << 4) with the element bit: the first element, the one the constructor
    // makes.
    return nodeForRef(0x10 | kNodeRefElementBit);
}

ldomNode* tinyNodeCollection::nodeForRef(uint32_t nodeRef) const {
    ldomNode* node = entry((nodeRef & kNodeRefElementBit) != 0, NodeRefNumber(nodeRef));
    // A released entry's handle holds only the document slot (see releaseNode); a zero node ref
    // gives null instead of the entry.
    if (!node || node->nodeRef() == 0) return nullptr;
    return node;
}

void tinyNodeCollection::noteFull(const char* what) {
    // Only the first call logs; later calls just set the flag again.
    if (!full_)
        LogError("Document is full (%s): it stops growing and keeps the %u nodes it has", what,
                 itemCount_);
    full_ = true;
}

ldomNode* tinyNodeCollection::allocateNode(uint32_t kind) {
    if (docSlot_ < 0) return nullptr;
    InstanceTable& table = tableFor(kind);
    uint32_t number;
    // Freed numbers come first: each freed entry's data word holds the next free number, and 0
    // ends the list.
    if (table.freeHead) {
        number = table.freeHead;
        table.freeHead = table.blocks[number / kBlockSize][number % kBlockSize].data_;
    } else {
        // The counter is checked before it is incremented, so the last number handed out is
        // kMaxNodeNumber.
        if (table.counter >= kMaxNodeNumber) {
            noteFull((kind & 1) ? "1048575 elements" : "1048575 text nodes");
            return nullptr;
        }
        number = ++table.counter;
        std::unique_ptr<ldomNode[]>& block = table.blocks[number / kBlockSize];
        if (!block) {
            // A block is allocated, value-initialized, when its first number is reached, and
            // counted for memoryUsage.
            block.reset(new ldomNode[kBlockSize]());
            ++table.blockCount;
        }
    }
    ldomNode& node = table.blocks[number / kBlockSize][number % kBlockSize];
    // Handle layout: the node ref (number << 4 | kind) above the low 8 bits, which hold the
    // document slot; number 3 gets ref 0x30 | kind.
    node.handle_ = (((number << 4) | kind) << 8) | uint32_t(docSlot_);
    node.data_ = 0;
    ++itemCount_;
    return &node;
}

void tinyNodeCollection::releaseNode(ldomNode& node) {
    // The number and the table are read from the ref before the handle is overwritten below.
    uint32_t number = NodeRefNumber(node.nodeRef());
    bool element = (node.nodeRef() & kNodeRefElementBit) != 0;
    InstanceTable& table = element ? elements_ : texts_;
    if (element) clearElementEntries(number);
    // Only the document slot is kept in the handle, and the data word links the entry into the
    // free list.
    node.handle_ = uint32_t(docSlot_);
    node.data_ = table.freeHead;
    table.freeHead = number;
    --itemCount_;
}

void tinyNodeCollection::clearElementEntries(uint32_t number) {
    // A reused number must not inherit the old element's style or box.
    uint32_t ref = (number << 4) | kNodeRefElementBit;
    // getSlot is called with false, as in the getters (the setters pass true); a null slot means
    // there is nothing to clear.
    if (uint8_t* style = styleStorage_.getSlot(StyleChunk(ref), StyleOffset(ref), false))
        std::memset(style, 0, sizeof(ldomElementStyleRef));
    if (uint8_t* rect = rectStorage_.getSlot(RectChunk(ref), RectOffset(ref), false))
        std::memset(rect, 0, sizeof(ldomRenderRect));
}

ldomNode* tinyNodeCollection::createElement(uint32_t parentRef, uint16_t nsId, uint16_t nameId) {
    ldomNode* node = allocateNode(NT_MUTABLE_ELEMENT);
    if (!node) return nullptr;
    // The element's contents live in the mutable pool; the handle's data word holds the pool
    // index.
    uint32_t index = mutableElements_.add();
    ldomMutableElement& element = mutableElements_.at(index);
    element.parentRef = parentRef;
    element.nsId = nsId;
    element.nameId = nameId;
    node->data_ = index;
    return node;
}

ldomNode* tinyNodeCollection::createText(uint32_t parentRef, const char* utf8, uint32_t length) {
    // An overlong text is a fatal error, not a full document: the record keeps its length in 16
    // bits.
    if (length > ldomTextRecord::kMaxTextBytes)
        FatalError(-1, "text node longer than a text record can hold");
    ldomNode* node = allocateNode(NT_MUTABLE_TEXT);
    if (!node) return nullptr;
    uint32_t address;
    uint8_t* bytes;
    if (!textStorage_.allocRecord(ldomTextRecord::SizeFor(length), address, bytes)) {
        // The node number goes back to the free list before the collection is marked full.
        releaseNode(*node);
        noteFull("text storage");
        return nullptr;
    }
    auto* record = reinterpret_cast<ldomTextRecord*>(bytes);
    // New text goes straight to a record. The kind becomes persistent before nodeRef() is read
    // below, so the record carries the node's persistent ref.
    node->handle_ |= uint32_t(NT_PERSISTENT_TEXT) << 8;
    record->type = LDOM_RECORD_TEXT;
    record->sizeUnits = RecordSizeField(ldomTextRecord::SizeFor(length));
    record->nodeRef = node->nodeRef();
    record->parentRef = parentRef;
    record->length = static_cast<uint16_t>(length);
    if (length) std::memcpy(record->text, utf8, length);
    // For a persistent node the data word is the record's address in its storage.
    node->data_ = address;
    return node;
}

ldomElementRecord* tinyNodeCollection::elementRecord(const ldomNode& node) {
    auto* record = reinterpret_cast<ldomElementRecord*>(elementStorage_.getRecord(node.data_));
    // Also null when the address holds another record type, such as one freed by modifyNode.
    if (record && record->type != LDOM_RECORD_ELEMENT) return nullptr;
    return record;
}

ldomTextRecord* tinyNodeCollection::textRecord(const ldomNode& node) {
    auto* record = reinterpret_cast<ldomTextRecord*>(textStorage_.getRecord(node.data_));
    if (record && record->type != LDOM_RECORD_TEXT) return nullptr;
    return record;
}

bool tinyNodeCollection::persistNode(ldomNode& node) {
    switch (node.kind()) {
        case NT_MUTABLE_ELEMENT: {
            uint32_t index = node.data_;
            ldomMutableElement& element = mutableElements_.at(index);
            auto children = static_cast<uint32_t>(element.children.size());
            auto attrs = static_cast<uint32_t>(element.attrs.size());
            // The record is sized for the child refs, 4 bytes each, and the attributes, each
            // copied in one block below.
            uint32_t size = ldomElementRecord::SizeFor(children, attrs);
            uint32_t address;
            uint8_t* bytes;
            // On failure the node stays mutable with its pool object, and false reaches the
            // caller.
            if (!elementStorage_.allocRecord(size, address, bytes)) {
                noteFull("element storage");
                return false;
            }
            auto* record = reinterpret_cast<ldomElementRecord*>(bytes);
            record->type = LDOM_RECORD_ELEMENT;
            record->sizeUnits = RecordSizeField(size);
            // Bit 1 of the ref marks a persistent node; the record holds the ref that the handle
            // change below gives the node.
            record->nodeRef = node.nodeRef() | 2;
            record->parentRef = element.parentRef;
            record->nameId = element.nameId;
            record->nsId = element.nsId;
            record->attrCount = static_cast<uint16_t>(attrs);
            record->renderMethod = static_cast<uint8_t>(element.renderMethod);
            record->childCount = children;
            if (children)
                std::memcpy(record->children(), element.children.data(), 4 * size_t(children));
            if (attrs)
                std::memcpy(record->attrs(), element.attrs.data(),
                            sizeof(ldomAttribute) * size_t(attrs));
            // The pool object is cleared and its index freed only after the copy.
            mutableElements_.release(index);
            // 2 << 8 is bit 1 of the node ref inside the handle: the kind becomes persistent.
            node.handle_ |= 2u << 8;
            node.data_ = address;
            return true;
        }
        case NT_MUTABLE_TEXT: {
            uint32_t index = node.data_;
            ldomMutableText& text = mutableTexts_.at(index);
            auto length = static_cast<uint32_t>(text.text.Length());
            if (length > ldomTextRecord::kMaxTextBytes)
                FatalError(-1, "text node longer than a text record can hold");
            uint32_t size = ldomTextRecord::SizeFor(length);
            uint32_t address;
            uint8_t* bytes;
            if (!textStorage_.allocRecord(size, address, bytes)) {
                noteFull("text storage");
                return false;
            }
            auto* record = reinterpret_cast<ldomTextRecord*>(bytes);
            record->type = LDOM_RECORD_TEXT;
            record->sizeUnits = RecordSizeField(size);
            record->nodeRef = node.nodeRef() | 2;
            record->parentRef = text.parentRef;
            record->length = static_cast<uint16_t>(length);
            if (length) std::memcpy(record->text, text.text.CStr(), length);
            mutableTexts_.release(index);
            node.handle_ |= 2u << 8;
            node.data_ = address;
            return true;
        }
        // Persistent nodes are left alone and count as success.
        default:
            return true;
    }
}

void tinyNodeCollection::modifyNode(ldomNode& node) {
    switch (node.kind()) {
        case NT_PERSISTENT_ELEMENT: {
            // The reverse of persistNode: the record's fields, children and attributes are copied
            // into a fresh pool object.
            uint32_t index = mutableElements_.add();
            ldomMutableElement& element = mutableElements_.at(index);
            if (ldomElementRecord* record = elementRecord(node)) {
                element.parentRef = record->parentRef;
                element.nameId = record->nameId;
                element.nsId = record->nsId;
                element.renderMethod = record->renderMethod;
                element.children.assign(record->children(),
                                        record->children() + record->childCount);
                element.attrs.assign(record->attrs(), record->attrs() + record->attrCount);
                // Freed space is never reused; the chunk keeps its used size.
                record->type = LDOM_RECORD_FREED;
                record->nodeRef = 0;
            }
            // Without a record the node still becomes mutable, with the cleared object that add()
            // returned.
            node.handle_ &= ~(2u << 8);
            node.data_ = index;
            break;
        }
        case NT_PERSISTENT_TEXT: {
            uint32_t index = mutableTexts_.add();
            ldomMutableText& text = mutableTexts_.at(index);
            if (ldomTextRecord* record = textRecord(node)) {
                text.parentRef = record->parentRef;
                text.text.Assign(record->text, record->length);
                record->type = LDOM_RECORD_FREED;
                record->nodeRef = 0;
            }
            node.handle_ &= ~(2u << 8);
            node.data_ = index;
            break;
        }
        default:
            break;
    }
}

void tinyNodeCollection::setParentRef(ldomNode& node, uint32_t parentRef) {
    // A mutable node's parent is set in its pool object; kinds outside the four are ignored.
    switch (node.kind()) {
        case NT_MUTABLE_ELEMENT:
            mutableElement(node).parentRef = parentRef;
            break;
        case NT_MUTABLE_TEXT:
            mutableText(node).parentRef = parentRef;
            break;
        case NT_PERSISTENT_ELEMENT:
            // The parent field is rewritten in place; no new record is needed.
            if (ldomElementRecord* record = elementRecord(node)) record->parentRef = parentRef;
            break;
        case NT_PERSISTENT_TEXT:
            if (ldomTextRecord* record = textRecord(node)) record->parentRef = parentRef;
            break;
    }
}

void tinyNodeCollection::compactStorages() {
    textStorage_.compact(ldomDataStorageManager::kUnloadAll);
    elementStorage_.compact(ldomDataStorageManager::kUnloadAll);
    rectStorage_.compact(ldomDataStorageManager::kUnloadAll);
    styleStorage_.compact(ldomDataStorageManager::kUnloadAll);
}

bool tinyNodeCollection::createCacheFile() {
    // No cache file is ever made; callers always get false.
    return false;
}

ldomElementStyleRef tinyNodeCollection::getNodeStyleRef(uint32_t nodeRef) {
    // A node without a slot gets a default-constructed entry.
    ldomElementStyleRef ref;
    if (const uint8_t* slot =
            styleStorage_.getSlot(StyleChunk(nodeRef), StyleOffset(nodeRef), false))
        std::memcpy(&ref, slot, sizeof(ref));
    return ref;
}

void tinyNodeCollection::setNodeStyleRef(uint32_t nodeRef, ldomElementStyleRef ref) {
    // Unlike the getters, the setters call getSlot with true; a null slot drops the value.
    if (uint8_t* slot = styleStorage_.getSlot(StyleChunk(nodeRef), StyleOffset(nodeRef), true))
        std::memcpy(slot, &ref, sizeof(ref));
}

ldomRenderRect tinyNodeCollection::getNodeRenderRect(uint32_t nodeRef) {
    ldomRenderRect rect;
    if (const uint8_t* slot = rectStorage_.getSlot(RectChunk(nodeRef), RectOffset(nodeRef), false))
        std::memcpy(&rect, slot, sizeof(rect));
    return rect;
}

void tinyNodeCollection::setNodeRenderRect(uint32_t nodeRef, const ldomRenderRect& rect) {
    if (uint8_t* slot = rectStorage_.getSlot(RectChunk(nodeRef), RectOffset(nodeRef), true))
        std::memcpy(slot, &rect, sizeof(rect));
}

tinyNodeCollection::MemoryUsage tinyNodeCollection::memoryUsage() const {
    MemoryUsage usage;
    // Counts every allocated block in full, used or not.
    usage.instanceTables =
        sizeof(texts_) + sizeof(elements_) +
        size_t(texts_.blockCount + elements_.blockCount) * kBlockSize * sizeof(ldomNode);
    // Estimated from pool capacity, so freed objects kept for reuse count too, with 16 bytes added
    // to each object's size.
    usage.mutableObjects = size_t(mutableElements_.capacity()) * (sizeof(ldomMutableElement) + 16) +
                           size_t(mutableTexts_.capacity()) * (sizeof(ldomMutableText) + 16);
    usage.textRecords = textStorage_.residentBytes();
    usage.elementRecords = elementStorage_.residentBytes();
    usage.renderRects = rectStorage_.residentBytes();
    usage.styleEntries = styleStorage_.residentBytes();
    return usage;
}

void tinyNodeCollection::logMemoryUsage() const {
    // The Kb figures are rough estimates at fixed sizes: 16 bytes per node and 68 per mutable
    // element.
    int mutables = static_cast<int>(mutableElementCount());
    LogDebug(
        "*** Document memory usage: elements:%d, textNodes:%d, ptext=(%d uncompressed), "
        "ptelems=(%d uncompressed), rects=(%d uncompressed), nodestyles=(%d uncompressed), "
        "styles:%d, fonts:%d, renderedNodes:%d, totalNodes:%d(%dKb), "
        "mutableElements:%d(~%dKb)",
        int(elements_.counter), int(texts_.counter), int(textStorage_.residentBytes()),
        int(elementStorage_.residentBytes()), int(rectStorage_.residentBytes()),
        int(styleStorage_.residentBytes()), cachedStyleCount(), cachedFontCount(),
        renderedBlockCount(), int(itemCount_), int(itemCount_ * 16 / 1024), mutables,
        mutables * 68 / 1024);
}
