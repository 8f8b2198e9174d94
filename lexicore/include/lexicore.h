/*
 * lexicore: the OCR engine behind quillmark and vantor.
 *
 * Plain C interface. No function lets an exception out; bad arguments (null
 * pointers, zero or negative sizes, unknown handles) give NULL, 0 or false.
 *
 * Ownership, per function:
 * - Handles returned by newMat and createOcr belong to the caller and are
 *   released with delMat and releaseOcr.
 * - Every buffer returned by the library (thresoldImage, findRect, findTextRows,
 *   getTextExTest, getTextWithPosTest, ocr, ocrLines) belongs to the caller and is
 *   released with ocFree, given the address of the pointer variable.
 * - Pointers passed in stay with the caller; only newMat keeps one (see it).
 *
 * Texts passed in are narrow text of the system code page (UTF-8 on POSIX);
 * returned texts are UTF-8 with a terminating NUL.
 */
#ifndef LEXICORE_H
#define LEXICORE_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(LEXICORE_BUILD)
#define LEXICORE_API __declspec(dllexport)
#else
#define LEXICORE_API __declspec(dllimport)
#endif
#else
#define LEXICORE_API __attribute__((visibility("default")))
#endif

/* Opaque handles. */
typedef struct LcMatrix LcMatrix;
typedef struct LcOcr LcOcr;

/* Status of a library call that returns no buffer. */
#define LC_TRUE 1
#define LC_FALSE 0

/*
 * A matrix over the caller's pixels: rows top-down, `stride` bytes apart, each
 * pixel R, G, B and, with 4 bytes per pixel, one unused byte. The pixels are
 * NOT copied: the caller keeps them alive and unchanged while the matrix is
 * in use. bytesPerPixel is 3 or 4. Returns NULL on bad arguments.
 * Ownership: the result is the caller's, released with delMat.
 */
LEXICORE_API LcMatrix *newMat(const unsigned char *pixels, int width, int height, int stride,
                              int bytesPerPixel);

/* Releases a matrix from newMat; NULL is ignored. */
LEXICORE_API void delMat(LcMatrix *matrix);

/*
 * Grey conversion, then OpenCV's threshold of the given type over the top-left
 * width x height part of the matrix. Types: 0 binary, 1 binary inverted,
 * 2 truncate, 3 to zero, 4 to zero inverted, 8 binary with Otsu, 16 binary
 * with triangle. 7 (THRESH_MASK) is no threshold type: it answers NULL.
 * Returns width x height bytes, row by row, non-zero = white; NULL = no
 * change (unknown type, bad arguments, size beyond the matrix).
 * Ownership: the result is the caller's, released with ocFree.
 */
LEXICORE_API unsigned char *thresoldImage(int type, const LcMatrix *matrix, double threshold,
                                          double maximum, int width, int height);

/*
 * The regions of a mask (width x height bytes, non-zero = white) as records
 * of four ints: left, top, right, bottom, inclusive, in reading order (top to
 * bottom, ties left to right). *count receives the number of records.
 *
 * joinDistance: 0 gives the plain 8-connected regions. A positive value d
 * joins regions whose rectangles lie at most d pixels apart both horizontally
 * and vertically (so the dot of an "i" joins its stem with d >= gap), until no
 * more join; negative values count as 0.
 *
 * Returns NULL with *count = 0 when there are no regions or on bad arguments.
 * Ownership: the result is the caller's, released with ocFree.
 */
LEXICORE_API int *findRect(const unsigned char *mask, int width, int height, int *count,
                           float joinDistance);

/*
 * The text rows of a mask (width x height bytes of 0 and 0xFF, rows of width
 * bytes), as the recogniser parts them before it reads them: runs of lines
 * with ink (the one of the two values fewer pixels have), a run of a row's pieces (points, the
 * halves of segment glyphs) joined to its row, and a run of rows set without leading that touch cut
 * at the pitch its ink repeats at. Returns 2 * *count ints: each row's first and last line, top to
 * bottom.
 *
 * Returns NULL with *count = 0 when there is no ink or on bad arguments.
 * Ownership: the result is the caller's, released with ocFree.
 */
LEXICORE_API int *findTextRows(const unsigned char *mask, int width, int height, int *count);

/*
 * Writes a page (one byte per pixel, 255 paper, 0 ink, rows of width bytes)
 * as an uncompressed 8-bit grey TIFF at path. Returns LC_TRUE when written.
 */
LEXICORE_API int saveMat(const char *path, const unsigned char *pixels, int width, int height);

/*
 * A Tesseract recogniser for dataFolder/language.traineddata with page
 * segmentation mode psm (0-12) and engine mode oem (0-3). Returns NULL when
 * the folder, the language or a mode is unusable.
 * Ownership: the result is the caller's, released with releaseOcr.
 */
LEXICORE_API LcOcr *createOcr(const char *dataFolder, const char *language, int psm, int oem);

/*
 * Sets a Tesseract variable (for example "tessedit_char_whitelist") on a
 * recogniser. Returns LC_TRUE when Tesseract accepted it.
 */
LEXICORE_API int setOcrVariable(LcOcr *ocr, const char *name, const char *value);

/*
 * Recognises a mask (width x height bytes, 0xFF = glyph). left and top are
 * the mask's position in the caller's picture; they only shift the positions
 * that getTextWithPosTest reports and are 0 for mask coordinates.
 * Glyphs are given to Tesseract dark on light paper. Returns the text or NULL.
 * Ownership: the result is the caller's, released with ocFree.
 */
LEXICORE_API char *getTextExTest(LcOcr *ocr, const unsigned char *mask, int left, int top,
                                 int width, int height);

/*
 * As getTextExTest, with positions: a JSON array of objects
 *   {"text": "...", "left": l, "top": t, "right": r, "bottom": b, "conf": c}
 * one per item of the result level (0 block, 1 paragraph, 2 text line,
 * 3 word, 4 symbol), in mask pixels shifted by left and top, right and
 * bottom exclusive, conf the
 * confidence 0-100 rounded to two decimals. "[]" when nothing was found.
 * Ownership: the result is the caller's, released with ocFree.
 */
LEXICORE_API char *getTextWithPosTest(LcOcr *ocr, const unsigned char *mask, int level, int left,
                                      int top, int width, int height);

/* Releases a recogniser from createOcr; NULL is ignored. */
LEXICORE_API void releaseOcr(LcOcr *ocr);

/*
 * Loads the neural models (the PP-OCRv4 detector, direction classifier and recogniser as
 * prepared by the set-up, and ppocr_keys_v1.txt) from modelFolder for ocr(). They are
 * loaded once and kept; a later call with the same folder reuses them. threads: how many
 * batches of lines are read at once at most (limited to the processor's cores and 4); the
 * nets themselves run on the calling thread. Returns LC_TRUE when the models are ready, LC_FALSE
 * when a file is missing or unreadable; ocr then answers NULL until a later call succeeds.
 */
LEXICORE_API int initocr(const char *modelFolder, int threads);

/*
 * Neural text detection and recognition on pixels (R, G, B, unused; rows top-down,
 * stride bytes apart); the part at left, top of width x height. flags is reserved (0).
 * maxSideLen: longer side of the detector input, the picture scaled down to it and each
 * side rounded to a multiple of 32 (<= 0: the picture's own size, rounded); padding: a
 * white border of that many pixels added before detection; boxThresh: probability
 * threshold of the text map; boxScore: least mean probability of a kept box; clipRatio:
 * how far each box grows around its text; directionDetect: find upside-down lines and read
 * them turned; angleVote: the majority direction holds for all lines.
 * Returns UTF-8 JSON, an array in reading order of
 *   {"text": "...", "score": s, "box": [[x, y], [x, y], [x, y], [x, y]]}
 * (corners clockwise from the top left, in pixels of the part); "[]" when no text was
 * found; NULL when initocr has not loaded the models or the arguments are unusable.
 * The engine keeps the detector's output for the last picture and the readings of its
 * lines: a call on the same pixels with the same maxSideLen and padding skips detection,
 * and lines whose crop is unchanged are not read again. Results are the same either way.
 * Ownership: the result is the caller's, released with ocFree.
 */
LEXICORE_API char *ocr(const unsigned char *pixels, int left, int top, int width, int height,
                       int stride, int flags, int padding, int maxSideLen, float boxScore,
                       float boxThresh, float clipRatio, int angleVote, int directionDetect);

/*
 * Reads each of count rectangles of pixels (R, G, B, unused; rows top-down, stride bytes
 * apart, width x height) as one text line with the neural recogniser, without detection:
 * the caller has found the lines. rects holds count records of four ints, left, top,
 * right, bottom (right and bottom exclusive), each inside the picture and not empty.
 * flags is reserved (0).
 * Returns UTF-8 JSON, an array in the order of the rectangles of
 *   {"text": "...", "score": s}
 * with "" and score 0 where a rectangle holds no text; NULL when initocr has not loaded
 * the models or the arguments are unusable (a rectangle outside the picture included).
 * Ownership: pixels and rects stay with the caller; the result is the caller's,
 * released with ocFree.
 */
LEXICORE_API char *ocrLines(const unsigned char *pixels, int width, int height, int stride,
                            const int *rects, int count, int flags);

/*
 * Times of the last ocr() call that answered, in milliseconds: detection (probability map,
 * line boxes and crops), direction classification and recognition, and the number of lines
 * in its result. Any pointer may be NULL; the others receive the values. Returns LC_TRUE,
 * or LC_FALSE (nothing written) when no ocr() call has answered since the models were
 * loaded, or the last one failed.
 * Ownership: the values are written into the caller's variables; nothing is allocated.
 */
LEXICORE_API int ocrTimings(double *detectMs, double *classifyMs, double *recogniseMs, int *lines);

/*
 * Releases a buffer returned by this library. pointerAddress is the address
 * of the caller's pointer variable (for example &text); the buffer is freed
 * and the variable set to NULL. NULL, or a variable holding NULL, is ignored.
 */
LEXICORE_API void ocFree(void *pointerAddress);

#ifdef __cplusplus
}
#endif

#endif /* LEXICORE_H */
