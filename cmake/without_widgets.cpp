// Linked with one logic library in whole and without Qt Widgets: it links only while that
// library uses no widget.
int main()
{
    return 0;
}
