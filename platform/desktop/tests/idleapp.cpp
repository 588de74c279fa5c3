// Stands in for an application in a bundle: it does nothing until it is terminated, and ends by
// itself after five minutes, later than any wait of its test, so that a failed test leaves nothing behind.
#include <unistd.h>

int main()
{
    alarm(300);
    pause();
    return 0;
}
