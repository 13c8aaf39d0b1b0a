// CIndex: opening and closing a scope, the variant groups it forwards to, and a
// query split into words whose pages are combined into the result lists.
#include "index/index.h"

#include <algorithm>
#include <numeric>

#include "base/datafileerror.h"
#include "base/punctuation.h"
#include "index/indexformat.h"
#include "index/notifier.h"
#include "index/pairformat.h"

namespace {

constexpr const char* kOpenFailedMessage = "データを開けませんでした。";
// "索引ファイル（Index-idx.h、Index-idx.m）が壊れています。"
constexpr const char* kDamageMessageStart = "索引ファイル（";
constexpr const char* kDamageMessageEnd = "）が壊れています。";

}  // namespace

CIndex::CIndex(CNotifier* notifier) : m_pNotifier(notifier) {}

CIndex::~CIndex() { Close(); }

bool CIndex::Open(const std::filesystem::path& folder, const std::string& baseName, int scopeType) {
    LoadVariantTable(folder);
    m_Scope = indexformat::IndexScopeOf(scopeType);
    const std::string prefix = baseName + indexformat::ScopeSuffix(m_Scope);
    m_ResultPages.clear();
    m_nResultPageCount = 0;
    m_bDamaged = false;
    m_strDamageMessage.clear();
    try {
        const std::filesystem::path headerPath = folder / (prefix + indexformat::kHeaderExtension);
        const std::string postingName = prefix + indexformat::kPostingExtension;
        m_Files.Open(headerPath, folder / postingName);
        if (!m_Files.TablesFitPostings()) {
            m_bDamaged = true;
            m_strDamageMessage = std::string(kDamageMessageStart) + headerPath.filename().string() + "、" +
                                 postingName + kDamageMessageEnd;
        } else {
            m_Pairs.Open(folder / (prefix + pairformat::kExtension), headerPath,
                         m_Files.Postings().size);  // without it the lists are walked alone
            m_SpacedPairs.OpenSpaced(folder / (prefix + pairformat::kSpacedExtension), m_Pairs);
        }
        if (!m_FileList.Open(folder, baseName)) throw CDataFileError("document store");
        m_bOpen = true;
        if (m_bDamaged && m_pNotifier) m_pNotifier->ShowMessage(m_strDamageMessage);
        return true;
    } catch (const std::exception&) {  // a data-file error or a failed allocation
        if (m_pNotifier) m_pNotifier->ShowMessage(kOpenFailedMessage);
        Close();
        return false;
    }
}

void CIndex::Close() {
    m_bOpen = false;
    m_bDamaged = false;
    m_strDamageMessage.clear();
    m_SkipTables.clear();
    m_PairSkipTables.clear();
    m_SpacedSkipTables.clear();
    m_SpacedPairs.Close();
    m_Pairs.Close();
    m_Files.Close();
    m_FileList.Close();
}

bool CIndex::LoadVariantTable(const std::filesystem::path& folder) { return m_Variants.Load(folder); }

bool CIndex::FindVariantGroup(uint32_t codePoint, int32_t& groupNumber) const {
    return m_Variants.FindGroup(codePoint, groupNumber);
}

std::vector<uint32_t> CIndex::GetVariantAlternatives(char16_t unit) const { return m_Variants.Alternatives(unit); }

std::vector<std::u16string> CIndex::ExpandVariants(std::u16string_view query) const { return m_Variants.Expand(query); }

int CIndex::CountWords(std::u16string_view query) {
    int words = 0;
    bool inWord = false;
    for (char16_t unit : query) {
        if (unit == 0) break;
        if (unit == u' ' || unit == u'\u3000') {
            inWord = false;
        } else if (unit >= 0x100 || unit == u'*' || unit == u'?') {
            if (!inWord) ++words;
            inWord = true;
        } else {
            return 0;
        }
    }
    return words;
}

void CIndex::SearchAll(std::u16string& query, bool useVariants) { SearchWords(query, kIntersection, useVariants); }

void CIndex::SearchAny(std::u16string& query, bool useVariants) { SearchWords(query, kUnion, useVariants); }

// The first word replaces the results, every later word is merged by laterMode.
void CIndex::SearchWords(std::u16string& query, int laterMode, bool useVariants) {
    // Without its punctuation the query is read from a copy, and the caller's keeps its spaces.
    std::u16string withoutPunctuation;
    if (m_bIgnorePunctuation) withoutPunctuation = punctuation::WithoutPunctuation(query.substr(0, query.find(u'\0')));
    std::u16string& text = m_bIgnorePunctuation ? withoutPunctuation : query;
    if (CountWords(text) == 0) return;
    m_ResultPages.clear();
    m_ResultCounts.clear();
    m_nResultPageCount = 0;
    if (m_bDamaged) return;  // its lists would read anything
    const size_t end = std::min(text.find(u'\0'), text.size());
    std::vector<std::u16string_view> words;
    size_t start = 0;
    for (size_t i = 0; i <= end; ++i) {
        const bool separator = i < end && (text[i] == u' ' || text[i] == u'\u3000');
        if (i < end && !separator) continue;
        if (separator) text[i] = u'\u3000';
        if (i > start) words.push_back(std::u16string_view(text).substr(start, i - start));
        start = i + 1;
    }
    if (laterMode == kUnion) {
        for (std::u16string_view word : words) SearchPhrase(word, kUnion, useVariants);
    } else {
        IntersectWords(words, useVariants);
    }
}

void CIndex::IntersectWords(std::vector<std::u16string_view> words, bool useVariants) {
    // The pages every word holds, ascending, with the counts summed, do not
    // depend on the order of the words: the cheapest word goes first, and each
    // later one looks only at the pages still left.
    std::vector<uint32_t> cost;
    for (std::u16string_view word : words) cost.push_back(EstimateWordCost(word, useVariants));
    std::vector<size_t> order(words.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&cost](size_t a, size_t b) { return cost[a] < cost[b]; });
    for (size_t k = 0; k < order.size(); ++k) {
        m_FoundPages.clear();
        m_FoundCounts.clear();
        FindPhrase(words[order[k]], useVariants, k == 0 ? nullptr : &m_ResultPages, m_FoundPages, m_FoundCounts);
        Combine(k == 0 ? kReplace : kIntersection, m_FoundPages, m_FoundCounts);
        if (m_nResultPageCount == 0) return;
    }
}
