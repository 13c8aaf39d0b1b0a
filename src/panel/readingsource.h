// CReadingSource: what the reader window's reading aids (citations, go-to,
// bookmarks, back and forward, character information and the leaves of the
// exports) ask of the search panel, which holds the open collection and the
// reading position: the collection's pages and variant table, the page shown,
// and the ways they lead back into the panel.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class CPageLocator;

class CReadingSource {
public:
    virtual ~CReadingSource() = default;

    // The outline and store of the collection read (of a library, the
    // collection of the volume read) placed together; null while there is no
    // table of contents. Valid until the panel opens other data.
    virtual CPageLocator* GetPageLocator() = 0;
    // The same for a collection of a library by position (0: a single collection's).
    virtual CPageLocator* GetPageLocatorOf(int collection) = 0;
    // The variant table of the collection read (empty when it has none).
    virtual const std::vector<std::vector<uint32_t>>& GetVariantGroups() const = 0;
    // The folder of the collection read: the key its bookmarks are kept under.
    virtual QString GetCollectionFolder() const = 0;

    // The store's page the reader shows, a stored page or a hit page; -1 while it shows none.
    virtual int GetShownPage() const = 0;
    // Shows page as the table of contents shows it and makes it the reading
    // position (the tree's selection and the search range stay); false,
    // showing nothing, when no volume holds it.
    virtual bool ShowPage(int page) = 0;

    // Back and forward through the pages shown ("戻る", "進む").
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;

    // Searches keyword in the search range with the options set, on the "検索" tab.
    virtual void SearchFor(const QString& keyword) = 0;
};
