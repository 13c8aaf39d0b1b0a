// CEditions: the editions of one text in a collection, offered first when a
// collation asks for the other edition. Books are editions of one text when
// their titles agree once the edition named in brackets after the title is
// left out (説苑（四部叢刊） and 說苑（四庫全書・文淵閣）), characters of one
// variant group counting as one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "align/variantclasses.h"

struct ContentsNodeTag;

class CEditions {
public:
    CEditions() = delete;

    // The title without a closing （…） or (…): the name itself when there is none.
    static std::u16string TitleOf(std::u16string_view bookName);
    // The books below root (an outline node) that are other editions of
    // book's text, in outline order; variants (may be null) makes variant
    // spellings of a title agree.
    static std::vector<const ContentsNodeTag*> OtherEditions(const ContentsNodeTag* root, const ContentsNodeTag* book,
                                                             const CVariantClasses* variants);
    // The book a volume or book belongs to; null above the books.
    static const ContentsNodeTag* BookOf(const ContentsNodeTag* node);
    // The volumes below node (itself for a volume), in outline order.
    static std::vector<const ContentsNodeTag*> VolumesOf(const ContentsNodeTag* node);
    // The volume of book that answers volume, paired by juan as a collation
    // of the two books pairs them; null when none does.
    static const ContentsNodeTag* Counterpart(const ContentsNodeTag* volume, const ContentsNodeTag* book);
};
