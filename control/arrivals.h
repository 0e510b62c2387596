// A large document that is still arriving: what the wait for a command
// watches for its bytes, and the screen brought up to date with them.
#pragma once

// What the wait between two commands watches: a descriptor that is
// readable once the document has news, or -1; and whether it has news
// without waiting.
struct NewsWatch {
    int handle = -1;  // readable once bytes have come
    bool now = false; // bytes are there to be read at once
};
NewsWatch document_watch();
// The document's news taken: what has arrived read and counted, the title's
// total, the status row and the page brought up to date. While the help
// panel is shown nothing is drawn, until `catch_up_on_arrivals`.
void take_document_news();
// After the help panel has gone: what arrived while it was shown, drawn.
void catch_up_on_arrivals();
// After a command: whether the view follows the end of a growing document
// from now on, as its last line is on the page or not.
void note_where_the_view_is();
// The view at the end of the document: a growing document is shown from
// its end, the page that End gives.
void view_from_end();
// Nothing arrived unseen, as at program start.
void reset_arrivals();
