/* Build step of the Windows cross build: decodes one Brotli stream with the decoder the Windows
   program ships (built without Brotli's dictionary) and compares the result with the file it was
   made from. A stream that needs a dictionary word fails here, at build time, not in the program.
   Usage: brotli_decode_check STREAM ORIGINAL */
#include <brotli/decode.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char* readAll(const char* name, size_t* size) {
  FILE* file = fopen(name, "rb");
  if (!file) return NULL;
  size_t capacity = 1 << 16, used = 0;
  unsigned char* bytes = malloc(capacity);
  size_t got;
  while (bytes && (got = fread(bytes + used, 1, capacity - used, file)) > 0) {
    used += got;
    if (used == capacity) bytes = realloc(bytes, capacity *= 2);
  }
  fclose(file);
  *size = used;
  return bytes;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s STREAM ORIGINAL\n", argv[0]);
    return 2;
  }
  size_t streamSize = 0, originalSize = 0;
  unsigned char* stream = readAll(argv[1], &streamSize);
  unsigned char* original = readAll(argv[2], &originalSize);
  if (!stream || !original) {
    fprintf(stderr, "%s: cannot read %s\n", argv[0], stream ? argv[2] : argv[1]);
    return 1;
  }
  size_t decodedSize = originalSize;
  unsigned char* decoded = malloc(originalSize + 1);
  BrotliDecoderState* state = BrotliDecoderCreateInstance(NULL, NULL, NULL);
  const unsigned char* next_in = stream;
  size_t available_in = streamSize, available_out = originalSize + 1;
  unsigned char* next_out = decoded;
  BrotliDecoderResult result = BrotliDecoderDecompressStream(state, &available_in, &next_in,
                                                             &available_out, &next_out, NULL);
  decodedSize = originalSize + 1 - available_out;
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    fprintf(stderr, "%s does not decode without the dictionary: %s\n", argv[1],
            BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state)));
    return 1;
  }
  if (decodedSize != originalSize || memcmp(decoded, original, originalSize) != 0) {
    fprintf(stderr, "%s does not decode to %s\n", argv[1], argv[2]);
    return 1;
  }
  BrotliDecoderDestroyInstance(state);
  return 0;
}
