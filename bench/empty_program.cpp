// The reference of the start-up benchmark: a process that starts and ends.
int main() { return 0; }
