// A large document's file that changes on disc while it is viewed: before
// each command it is looked at, and counted again once it has been
// shortened or rewritten, so that no line is built from where its bytes no
// longer are.
#pragma once

// Before a command: the status row's legend back after the note of a
// change; then, when the file has changed, its lines counted again, the
// page fitted to them and drawn, and, where the lines now lie elsewhere,
// the note of the change on the status row until the next command.
void follow_changed_file();
// No note of a change shown, as at program start.
void reset_changed_file();
