// The floor of a whole process: spawn, exec and exit, nothing else.
int main() { return 0; }
