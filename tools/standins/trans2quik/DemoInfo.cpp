// The demo QUIK terminal's "info.exe": only its version record is read.
int main() { return 0; }
