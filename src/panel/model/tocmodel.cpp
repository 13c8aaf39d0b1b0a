/*
 * Builds the outline from the table-of-contents file, decoding fixed-size records in file order.
 * AddRecord hangs each record under the latest node one level up, links each volume to its
 * neighbours in the same book, and keeps a listing line per record. After loading,
 * MarkOrderedChildren flags the nodes whose children cover ascending, non-overlapping page runs
 * inside their own run.
 */
#include "panel/model/tocmodel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "base/codeconverter.h"
#include "base/datafileerror.h"
#include "base/readonlyfile.h"
#include "docstore/tocformat.h"

namespace {

std::string ListingLine(const TocRecord& record) {
    std::string name;
    CCodeConverter::Utf16ToUtf8(record.name, name, true);
    const char* indent = record.level == 2 ? "\t" : record.level == 3 ? "\t\t" : "";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "\tdocID=%d\tdocNo=%d\tcurFileName=%d\n", record.docID, record.docNo,
                  int(record.curFileName));
    return indent + std::string("name=") + name + numbers;
}

}  // namespace

CTocModel::CTocModel() : m_NodeItem(1), m_pRoot(std::make_unique<ContentsNodeTag>()), m_nodes(1, nullptr) {
    m_pRoot->name = u"root";
}

bool CTocModel::LoadTableOfContents(const std::filesystem::path& dataFolder) {
    std::string bytes;
    try {
        CReadOnlyFile file;
        if (!file.Open(dataFolder / tocformat::kFileName)) return false;
        // At most kMaxRecords records are read, however large the file; a short read shrinks the
        // buffer to what came back.
        const uint64_t wanted = std::min<uint64_t>(file.Size(), uint64_t(tocformat::kMaxRecords) * tocformat::kRecordBytes);
        bytes.resize(size_t(wanted));
        bytes.resize(file.ReadSome(0, bytes.data(), bytes.size()));
    } catch (const CDataFileError&) {
        return false;
    }
    ContentsNodeTag* lastVolume = nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t at = 0; at + tocformat::kRecordBytes <= bytes.size(); at += tocformat::kRecordBytes) {
        const TocRecord record = tocformat::DecodeRecord(data + at);
        // The first record whose level is outside 1..kMaxLevel ends the load; the records before
        // it stay, and the load still returns true.
        if (record.level < 1 || record.level > kMaxLevel) break;
        AddRecord(record, lastVolume);
    }
    MarkOrderedChildren(*m_pRoot);
    return true;
}

void CTocModel::MarkOrderedChildren(ContentsNodeTag& node) {
    // Runs in 64 bits: a run ordered here ends at most at INT32_MAX, where the
    // unsigned arithmetic of ContentsNodeTag::Covers gives the same.
    const bool root = &node == m_pRoot.get();
    // The root's run is taken as pages 1 to INT32_MAX; any other node's run starts at docID and
    // spans docNo pages.
    const int64_t first = root ? 1 : node.docID;
    const int64_t last = root ? INT32_MAX : int64_t(node.docID) + node.docNo - 1;
    int64_t previousEnd = first - 1;
    bool ordered = first >= 1;
    for (const auto& child : node.children) {
        MarkOrderedChildren(*child);
        const int64_t end = int64_t(child->docID) + child->docNo - 1;
        // A child breaks the order when its own children are unordered, its run is empty, it
        // starts at or before the previous child's end, or it runs past the node's end. For
        // example, in run 10–19, children 10–14 and 15–19 keep it ordered, while 10–14 and 14–19
        // do not.
        if (!child->orderedChildren || child->docNo < 1 || child->docID <= previousEnd || end > last) ordered = false;
        previousEnd = end;
    }
    node.orderedChildren = ordered;
}

void CTocModel::AddRecord(const TocRecord& record, ContentsNodeTag*& lastVolume) {
    auto node = std::make_unique<ContentsNodeTag>();
    node->name = record.name;
    node->level = record.level;
    node->docID = record.docID;
    node->docNo = record.docNo;
    node->curFileName = record.curFileName;
    node->record = m_nNodeCount;
    m_listing.push_back(ListingLine(record));

    // The parent is the first node one level up found from the back, so a record joins the last
    // category or book read before it.
    ContentsNodeTag* parent = FindParentNode(m_pRoot.get(), *node);
    if (!parent) parent = m_pRoot.get();  // its parent level is missing: a top-level entry
    if (node->level == kVolumeLevel) {
        // Volumes are chained only within one parent, so the first volume of a new book starts a
        // fresh chain.
        if (lastVolume && lastVolume->parent == parent) {
            lastVolume->nextVolume = node.get();
            node->prevVolume = lastVolume;
        }
        lastVolume = node.get();
    }
    node->parent = parent;
    m_NodeItem.push_back(record);
    m_nodes.push_back(node.get());
    parent->children.push_back(std::move(node));
    ++m_nNodeCount;
}

int CTocModel::NextVolume(int record) const {
    for (int r = std::max(record + 1, 1); r < m_nNodeCount; ++r)
        if (Record(r).level == kVolumeLevel) return r;
    return 0;
}

int CTocModel::PreviousVolume(int record) const {
    for (int r = std::min(record - 1, m_nNodeCount - 1); r >= 1; --r)
        if (Record(r).level == kVolumeLevel) return r;
    return 0;
}

bool CTocModel::HasPageBefore(int record, int printedPage) const {
    return IsRecord(record) && int64_t(printedPage) - Record(record).curFileName >= 1;
}

bool CTocModel::HasPageAfter(int record, int printedPage) const {
    return IsRecord(record) && int64_t(printedPage) - Record(record).curFileName + 1 < Record(record).docNo;
}

int CTocModel::ParentRecord(int record) const {
    const ContentsNodeTag* node = Node(record);
    return node && node->parent ? node->parent->record : 0;
}

std::u16string CTocModel::ScopePath(int record) const {
    std::u16string path;
    // Walks up to the root, putting each ancestor's name and a backslash in front; a volume under
    // a book under a category gives category\book\volume.
    for (const ContentsNodeTag* node = Node(record); node && node != m_pRoot.get(); node = node->parent)
        path = node->record == record ? node->name : node->name + u"\\" + path;
    return path;
}

ContentsNodeTag* CTocModel::FindParentNode(ContentsNodeTag* node, const ContentsNodeTag& newNode) {
    if (!node) return nullptr;
    if (node->level == newNode.level - 1) return node;
    // The last match in child order is the first one met from the back.
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
        if (ContentsNodeTag* found = FindParentNode(child->get(), newNode)) return found;
    return nullptr;
}

std::u16string CTocModel::NameWithParent(const ContentsNodeTag& node) {
    // Below the volume level, or without a parent, the name stands alone; otherwise the parent's
    // name and a space come first.
    if (node.level < kVolumeLevel || !node.parent) return node.name;
    return node.parent->name + u' ' + node.name;
}

ContentsNodeTag* CTocModel::FindNodeByItem(ContentsNodeTag* node, const TocRecord& record) {
    if (!node) return nullptr;
    // A node matches on its level and all three numbers, not on its name; the first match in
    // depth-first child order wins.
    if (node->level == record.level && node->docID == record.docID && node->docNo == record.docNo &&
        node->curFileName == record.curFileName)
        return node;
    for (auto& child : node->children)
        if (ContentsNodeTag* found = FindNodeByItem(child.get(), record)) return found;
    return nullptr;
}
