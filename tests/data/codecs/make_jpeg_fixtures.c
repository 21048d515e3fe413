/* Writes the JPEG fixtures of the codec tests with libjpeg:
 *   cc -o /tmp/mkjpeg make_jpeg_fixtures.c -ljpeg && /tmp/mkjpeg
 * (run in this folder). The pixel formulas are repeated in
 * tests/platform/CodecFixtures.h. */
#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

enum { RGB, GREY, CMYK, YCCK };

static void gradient(int x, int y, unsigned char *p)
{
  p[0] = (unsigned char)(x * 8);
  p[1] = (unsigned char)(y * 10);
  p[2] = (unsigned char)(200 - x * 3);
}

static void flat(int x, int y, unsigned char *p)
{
  (void)x;
  (void)y;
  p[0] = 200;
  p[1] = 100;
  p[2] = 50;
}

static void greyRamp(int x, int y, unsigned char *p) { p[0] = (unsigned char)(x * 8 + y * 4); }

/* Quadrants of cyan, magenta, half black and no ink, stored inverted as
   Adobe's CMYK files are (255 = no ink). */
static void inks(int x, int y, unsigned char *p)
{
  int q = (y >= 8) * 2 + (x >= 8);
  static const unsigned char ink[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 128}, {0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i)
    p[i] = (unsigned char)(255 - ink[q][i]);
}

static void write(const char *name, int w, int h, int kind, int quality, int progressive,
                  void (*pixel)(int, int, unsigned char *))
{
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr err;
  FILE *f = fopen(name, "wb");
  if (!f)
    exit(1);
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = (JDIMENSION)w;
  c.image_height = (JDIMENSION)h;
  c.input_components = kind == GREY ? 1 : kind == RGB ? 3 : 4;
  c.in_color_space = kind == GREY ? JCS_GRAYSCALE : kind == RGB ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  if (kind == YCCK)
    jpeg_set_colorspace(&c, JCS_YCCK);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive)
    jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  unsigned char *row = malloc((size_t)w * 4);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x)
      pixel(x, (int)c.next_scanline, row + x * c.input_components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  free(row);
  fclose(f);
}

int main(void)
{
  write("flat16_q100.jpg", 16, 16, RGB, 100, 0, flat);
  write("gradient.jpg", 32, 24, RGB, 90, 0, gradient);
  write("gradient_progressive.jpg", 32, 24, RGB, 90, 1, gradient);
  write("grey.jpg", 16, 16, GREY, 95, 0, greyRamp);
  write("cmyk.jpg", 16, 16, CMYK, 100, 0, inks);
  write("ycck.jpg", 16, 16, YCCK, 100, 0, inks);
  return 0;
}
