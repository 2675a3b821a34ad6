/* The installed application: it only carries an icon and a version resource. */
int main(void) {
    return 0;
}
