// WalkScope: the one definition of the positions a search scope gives the
// characters of a text cell. It visits the cell's runs (FilterItems) in order,
// each byte once, and tells the visitor which characters the scope counts and
// at what position; CScopeText keeps the characters, CStretchMarker writes the
// cell again with stretches of positions marked.
//
// Positions: every character of a run in the scope outside tags takes one,
// an entity counting as the one character it stands for; the full text leaves
// pagetemplate::kAnnotationGap positions unused before and after each
// annotation, the main-text scope counts only main text, the annotation scope
// only annotations, each annotation after the first kAnnotationGap positions
// after the one before.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/codeconverter.h"
#include "docstore/filteritem.h"
#include "docstore/htmlentity.h"
#include "docstore/pagetemplate.h"
#include "docstore/renderscope.h"

// The visitor's calls, in the cell's order:
//   ItemBegin(item, inScope)         a run starts; inScope: the scope counts its characters
//   RunStart(position)               a run of text the scope reads as one starts at position
//                                    (a run in the scope, or a paragraph or heading inside one)
//   Tag(bytes)                       a tag of the run (an unclosed one at its end included)
//   Character(bytes, c, position)    a character of a run in the scope, an entity or
//                                    an undecodable byte (c U+FFFD) included
//   Skipped(bytes)                   the whole text of a run outside the scope
//   ItemEnd(item)                    the run ends
//   End(position)                    the first position after the cell
template <typename Visitor>
void WalkScope(const std::vector<FilterItem>& items, RenderScope scope, Visitor& visitor) {
    uint64_t position = 0;
    bool annotationSeen = false;
    for (const FilterItem& item : items) {
        const bool annotation = item.kind == FilterItem::kAnnotation;
        const bool inScope = scope == RenderScope::kAll || (scope == RenderScope::kNotes) == annotation;
        visitor.ItemBegin(item, inScope);
        if (!inScope) {
            visitor.Skipped(std::string_view(item.text));
            visitor.ItemEnd(item);
            continue;
        }
        if (scope == RenderScope::kNotes) {
            if (annotationSeen) position += pagetemplate::kAnnotationGap;
            annotationSeen = true;
        }
        const bool fenced = scope == RenderScope::kAll && annotation;  // unused positions on either side
        if (fenced) position += pagetemplate::kAnnotationGap;
        visitor.RunStart(position);
        const std::string_view run = item.text;
        for (size_t at = 0; at < run.size();) {
            if (run[at] == '<') {
                const size_t close = run.find('>', at);
                const size_t end = close == std::string_view::npos ? run.size() : close + 1;  // a cut-off tag ends the run
                const std::string_view tag = run.substr(at, end - at);
                visitor.Tag(tag);
                if (tag == pagetemplate::kParagraphBarrier || tag == pagetemplate::kHeadingBarrier)
                    visitor.RunStart(position);
                at = end;
                continue;
            }
            if (const htmlentity::Entity* entity = htmlentity::EntityAt(run.substr(at))) {
                visitor.Character(run.substr(at, entity->name.size()), entity->value, position++);
                at += entity->name.size();
                continue;
            }
            char32_t c = 0;
            const size_t length = CCodeConverter::DecodeUtf8(run, at, c);
            visitor.Character(run.substr(at, length ? length : 1), length ? c : U'\uFFFD', position++);
            at += length ? length : 1;
        }
        if (fenced) position += pagetemplate::kAnnotationGap;
        visitor.ItemEnd(item);
    }
    visitor.End(position);
}
