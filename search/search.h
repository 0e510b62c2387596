// The search string, the forward search and the highlighting of every
// occurrence on the page.
#pragma once

void ask_search();
void find_next();
void search_off();
void highlight_page();
void highlight_line(const char* visible, const char* text);
