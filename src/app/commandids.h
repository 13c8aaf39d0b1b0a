// The command ids of the reader window: menu items, toolbar buttons and
// accelerators carry them, and the frame finds its actions by them.
#pragma once

enum CommandId : int {
    ID_RCLICK_COPY = 32771,        // reader menu: limited copy
    ID_RCLICK_SELECT_ALL = 32772,  // reader menu: select all
    ID_VIEW_ALL = 32774,           // full display: toggles the search panel
    ID_PRINT_SETUP = 32776,
    ID_PRINT = 32777,
    ID_SELECT_ALL = 32778,
    ID_PREV_PAGE = 32780,
    ID_NEXT_PAGE = 32781,
    ID_PAGE_SLIDER = 32787,  // toolbar place of the page slider
    ID_PAGE_EDIT = 32788,    // toolbar place of the page edit
    ID_NEXT_VOLUME = 32790,
    ID_PREV_VOLUME = 32791,
    ID_HELP_FILE = 32798,
    ID_PREV_HIT = 32805,
    ID_NEXT_HIT = 32806,
    ID_VIEW_CONCORDANCE = 32807,  // shows or hides the research dock
    ID_FILE_EXPORT = 32808,       // writes the results list, the concordance lines or the parallels to a file
    ID_COPY_CITATION = 32809,     // copies the selection with its citation
    ID_GOTO = 32810,              // opens the page a citation or location names
    ID_BOOKMARK_ADD = 32811,
    ID_BOOKMARK_LIST = 32812,
    ID_HISTORY_BACK = 32813,      // the page shown before
    ID_HISTORY_FORWARD = 32814,
    ID_VIEW_CHARACTER = 32815,    // shows or hides the character information
    ID_SETTINGS = 32816,
    ID_ZOOM_IN = 32817,
    ID_ZOOM_OUT = 32818,
    ID_ZOOM_RESET = 32819,
    ID_FILE_PDF = 32820,          // the page shown to a PDF file
    ID_PRINT_PREVIEW = 32821,
    ID_PARALLEL_SEARCH = 32830,   // the parallels of the reader's selection, or of the page shown
    ID_FILE_OPEN = 57601,  // opens another collection or library folder
    ID_COLLATE = 32822,           // reader menu: collates the volume read with another edition
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT = 57607,  // Ctrl+P: print with the print dialog
    ID_FILE_MRU_FILE1 = 57616,  // the folders opened last, ID_FILE_MRU_FILE1 + 0 .. 3
    ID_EDIT_COPY = 57634,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,  // F6
    ID_PREV_PANE = 57681,  // Shift+F6
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};
