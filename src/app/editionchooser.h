// CEditionChooser: asks which edition a book or volume is collated with. The
// frame asks through it, so tests answer without a dialog; the program's
// shows CEditionDialog.
#pragma once

#include <memory>

#include "align/variantclasses.h"

class CTocModel;
class QWidget;
struct ContentsNodeTag;

class CEditionChooser {
public:
    virtual ~CEditionChooser() = default;
    // The book (for a book) or volume (for a volume) to collate source with;
    // null when the user cancels. variants may be null.
    virtual const ContentsNodeTag* Ask(QWidget* parent, const CTocModel& toc, const ContentsNodeTag* source,
                                       const CVariantClasses* variants) = 0;

    static std::unique_ptr<CEditionChooser> Create();
};
