// CCollationWindow: a collation of two editions in a window of its own: the
// two books or volumes and the totals, the text and variant options it was
// made with (changing either collates again), the two texts side by side
// (CCollationView) and the list of differences under them
// (CCollationListModel). Choosing a difference in either moves the other to
// it; "ここを開く" opens its page in either edition in the reader; the list
// is exported as CSV or TSV as the command line writes it.
#pragma once

#include <memory>

#include <QWidget>

#include "docstore/renderscope.h"
#include "panel/model/collationresult.h"

class CCollationListModel;
class CCollationSource;
class CCollationView;
class CExportDialog;
class CMessageSink;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
struct ContentsNodeTag;

class CCollationWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kOpenText = "ここを開く";
    static constexpr const char* kExportFailedMessage = "対照一覧を書き出せませんでした。";

    // source (the panel's collection and reader) and messages must outlive
    // the window; first and second are two books or two volumes of source's
    // outline. The window collates them at once.
    CCollationWindow(CCollationSource* source, int collection, const ContentsNodeTag* first, const ContentsNodeTag* second,
                     RenderScope scope, bool variants, CMessageSink* messages, QWidget* parent = nullptr);
    ~CCollationWindow() override;

    // Collates again with the options the controls show; false when the user cancelled.
    bool Collate();
    const CollationResult& Result() const { return m_Result; }

    // Selects difference index in the list and frames it in the texts.
    void ChooseDifference(int index);
    int CurrentDifference() const;
    // "ここを開く": the page of the chosen difference in edition side (0 the
    // first, 1 the second) in the reader.
    void OpenPlace(int side);
    // Writes the list to the file the export dialog asks for.
    void OnExport();
    // The dialog the export asks (a save dialog until replaced).
    void SetExportDialog(std::unique_ptr<CExportDialog> dialog);

    CCollationView* GetView() const { return m_pView; }
    QTableView* GetList() const { return m_pList; }
    QLabel* GetSummary() const { return m_pSummary; }
    QComboBox* GetScopeBox() const { return m_pScopeBox; }
    QCheckBox* GetVariantCheck() const { return m_pVariantCheck; }
    QPushButton* GetOpenButton(int side) const { return m_pOpenButtons[side]; }

private:
    void CreateControls();
    void ShowResult();
    void OnListCurrentChanged();
    void UpdateButtons();
    QString SummaryText() const;

    CCollationSource* m_pSource;
    int m_nCollection;  // of the data open, holding both editions
    const ContentsNodeTag* m_pFirst;
    const ContentsNodeTag* m_pSecond;
    CMessageSink* m_pMessages;
    std::unique_ptr<CExportDialog> m_pExportDialog;
    CollationResult m_Result;
    bool m_bCancelled = false;  // the last collation was cancelled: the result holds the pairs done

    QLabel* m_pSummary = nullptr;
    QComboBox* m_pScopeBox = nullptr;
    QCheckBox* m_pVariantCheck = nullptr;
    QPushButton* m_pOpenButtons[2] = {nullptr, nullptr};
    QPushButton* m_pExportButton = nullptr;
    CCollationView* m_pView = nullptr;
    QTableView* m_pList = nullptr;
    CCollationListModel* m_pModel = nullptr;
};
