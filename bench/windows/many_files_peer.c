/* The extraction's file work as a plain C program with stdio, to time the
   Windows program against under Wine: open the WAD file and the list once;
   per entry of the list seek, read, print the progress line, and write a new
   file named resource + "." + extension with one fopen, fwrite and fclose.

     many_files_peer WAD-FILE LIST-FILE EXTENSION */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 4) return 2;
  FILE *wad = fopen(argv[1], "rb");
  FILE *list = fopen(argv[2], "rb");
  if (!wad || !list) return 1;
  static char data[65536];
  char name[64], path[80];
  long offset, size;
  while (fscanf(list, "%63[^,],%ld,%ld\r\n", name, &offset, &size) == 3) {
    if (size < 0 || size > (long)sizeof data) return 1;
    if (fseek(wad, offset, SEEK_SET) != 0) return 1;
    size_t n = fread(data, 1, (size_t)size, wad);
    printf("Extracting %s.%s\r\n", name, argv[3]);
    snprintf(path, sizeof path, "%s.%s", name, argv[3]);
    FILE *out = fopen(path, "wb");
    if (!out || fwrite(data, 1, n, out) != n || fclose(out) != 0) return 1;
  }
  return 0;
}
