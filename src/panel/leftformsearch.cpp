// The search: the keyword box and the options read and handed to the search
// model, its outcome told or its entries listed; and the scope buttons, which
// reopen the index on another part of the text.
#include "panel/leftform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "index/searchscope.h"
#include "panel/busycursor.h"
#include "panel/sortlistctrl.h"

// The box's text; none while it is empty, which ends a search silently.
std::optional<QString> CLeftForm::ReadKeywordBox() const {
    const QString text = m_KeywordBox->text();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

void CLeftForm::OnSearch() {
    m_nCurrentHit = 0;
    m_nAndOr = m_OrButton->isChecked() ? 1 : 0;
    m_bVariants = m_VariantCheck->isChecked();
    m_bIgnorePunctuation = m_PunctuationCheck->isChecked();
    const std::optional<QString> typed = ReadKeywordBox();
    RunSearch(typed ? typed->toStdU16String() : std::u16string(), m_ScopeRange);
    ReportReadingState();
}

// The search with the options of the last OnSearch; messages in the order the
// model's checks come. Collections of a library that could not be searched
// are told once the others' entries are listed.
void CLeftForm::RunSearch(std::u16string_view keyword, const std::optional<LibraryRange>& range) {
    const CBusyCursor busy;
    const CSearchModel::Outcome outcome =
        m_Library.Search(keyword, range, {m_nAndOr == 1, m_bVariants, m_bIgnorePunctuation});
    m_strKeyword = QString::fromStdU16String(m_Library.Keyword());
    switch (outcome) {
    case CSearchModel::Outcome::kNoKeyword: return;
    case CSearchModel::Outcome::kNoRange: Message(kNoRangeMessage); return;
    case CSearchModel::Outcome::kSpacesOnly: Message(kNoKeywordMessage); return;
    case CSearchModel::Outcome::kDamaged: Message(m_Library.DamageMessage().c_str()); return;
    case CSearchModel::Outcome::kSearched: break;
    }
    m_ResultList->clear();
    m_Pager.Reset(m_Results.size());
    m_TotalsLabel->setText(QString::fromStdString(m_Library.TotalsText()));
    LayoutPanel();
    ShowResultPage();
    if (m_Services.searchFinished) m_Services.searchFinished();
    if (!m_Library.SkippedMessage().empty()) Message(m_Library.SkippedMessage().c_str());
}

// Until the next search, its options are what the last one left.
void CLeftForm::SearchInRange(int collection, int record) {
    QTreeWidgetItem* item = GetTreeItem(collection, record);
    if (!item || m_strKeyword.isEmpty()) return;
    SelectTreeItem(item);
    RunSearch(m_strKeyword.toStdU16String(), m_ScopeRange);
    ReportReadingState();
}

void CLeftForm::OnScopeFull() { OpenScope(SearchScope::kFull); }
void CLeftForm::OnScopeMain() { OpenScope(SearchScope::kMain); }
void CLeftForm::OnScopeNotes() { OpenScope(SearchScope::kNotes); }

// The entries listed stay; a result opened afterwards is marked in the new scope.
void CLeftForm::OpenScope(const SearchScope& scope) {
    m_Library.SwitchScope(scope);
    m_nScopeCode = int(scope.renderScope);
}
