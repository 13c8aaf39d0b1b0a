// LibraryRange and LibraryPlace: where a search looks and where a reader
// stands in the data opened, a library of collections or a single collection
// (collection 0). A range is the whole library, a whole collection or one
// entry of a collection's table of contents; a place is a record of one
// collection.
#pragma once

struct LibraryRange {
    static constexpr int kWholeLibrary = -1;

    int collection = kWholeLibrary;  // position in the library, or kWholeLibrary
    int record = 0;                  // record index in its table of contents; 0 the whole collection

    bool operator==(const LibraryRange&) const = default;
};

struct LibraryPlace {
    int collection = 0;
    int record = 0;

    bool operator==(const LibraryPlace&) const = default;
};
