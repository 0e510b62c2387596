// Following a growing document by its name (--follow), as tail -F does: a
// file cut short is read again from its start, a file put in its place
// under the name (a log rotated by renaming it) is opened and read from
// its start, and a file that is gone is waited for until one comes back.
// A stream has no name to follow: its end is its reading's.
#pragma once

#include "document/loader.h"

// The document on `handle`, a file opened by `name`, is followed by the
// name from now on; nothing for a stream.
void follow_by_name(const char* name, int handle);
// What the wait between two commands watches: the reading's own, or, at
// the end of a followed file, the name's watch.
ArrivalWatch followed_watch();
// The news taken: the name looked at when its watch says something
// happened, then what has arrived read. True when the document was read
// again from its start.
bool take_followed_news();
// The followed file is gone: no file has the name now.
bool followed_file_gone();
// Nothing followed, as at program start.
void reset_following();
