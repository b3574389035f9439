/* Toggle an output port in a loop: the smallest useful QK500 program. */
#define PORT0 (*(volatile unsigned int *)0xFFFF0400)

static unsigned int ticks;

static void delay(unsigned int n)
{
    while (n--)
        ticks++;
}

int main(void)
{
    for (;;) {
        PORT0 ^= 1u;
        delay(1000u);
    }
    return 0;
}
