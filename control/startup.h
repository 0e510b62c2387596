// The viewer from start to end, over whatever machine has been chosen.
#pragma once

// Start-up, loading and the screen after loading for `document`, the
// document argument of the command line (nullptr: the name is asked for;
// "-": standard input). False when the program ended there with one of its
// two refusals (a screen of more than 132 columns or 50 rows, a document
// that does not open), its message shown.
bool start_viewer(const char* document);
// After Esc: the cursor as it was at start, the screen cleared.
void shut_down();

// The viewer from start-up to shutdown. Returns the exit status: 0 after Esc
// and after both refusals.
int view_document(const char* document);

// The whole run over the arguments: the command line answered, or its
// document viewed. Returns the exit status.
int pel_main(int argc, char** argv);
