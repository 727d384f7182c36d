/* A stand-in for the optional advertisement library that always answers 2, "do not close",
 * so the window tests can check that the reader then stays open and saves nothing. */
int promo_show(void* window, const void* product, const void* address) {
    (void)window;
    (void)product;
    (void)address;
    return 2;
}
