// The program each level's objects (the engine's and the interface's) are linked into with only the libraries that
// level declares: it is never run; a call into a higher level leaves an undefined reference and fails its link.
int main() { return 0; }
