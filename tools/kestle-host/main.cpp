// kestle-host: the command-line VST 3 host.
#include "tools/kestle-host/cli.h"

int main(int argc, char** argv) { return kestle::host_tool::run(argc, argv); }
