/*
 * Turns PNG and JPEG data into RGBA pixels, keeps track of the resulting images and encodes them
 * again. imageNamed looks in a cache, then reads the first resource file whose header gives a
 * size; the file's bytes wait in a Pixels block, which derived images share, until rgba or
 * isOpaque asks for them. Images with a picture pass through remember, which lists them weakly by
 * identifier. The named cache, the record of missing names and the identifier list each have a
 * mutex. imageNamed holds the cache's while remember takes the identifier one, so code under the
 * identifier lock must not call imageNamed.
 */
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImage+NotFound.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Files.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {
// Atomic because images may be made on several threads at once. Derived images and those for
// missing names use up a number too, so an identifier belongs to one object.
std::atomic<std::uint64_t> nextImageID{1};

// Held by imageNamed through file reading as well as lookup, so a second thread asking for another
// name waits. It is not recursive.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// Guarded by cacheMutex. Its references are strong, so a named image stays alive until
// clearNamedCache, and the pictureless image of a missing name stays as well: a file added later
// is not seen before the cache is cleared. Keys are the names as asked, so "a" and "a.png" hold
// two separate images.
std::map<std::string, std::shared_ptr<UIImage>>& namedCache() {
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    return cache;
}
// The names asked for that have no picture (a lock of their own: the
// reset runs outside the cache's).
std::mutex& notFoundMutex() {
    static std::mutex m;
    return m;
}
// The set is allocated once and not freed, so the pointer kept by the reset callback stays valid.
// Callers fetch the set before they take notFoundMutex, so the registration on first use runs
// without the lock that the callback itself takes.
std::set<std::string>& notFound() {
    static std::set<std::string>* names = [] {
        auto* made = new std::set<std::string>;
        SharedState::registerReset([made] {
            std::lock_guard lock(notFoundMutex());
            made->clear();
        });
        return made;
    }();
    return *names;
}
// The files of the resources a picture's name may stand for, best first.
std::vector<std::string> resourcePathsOfName(const std::string& name) {
    std::vector<std::string> paths;
    std::string base = hasSuffix(name, ".png") ? name.substr(0, name.size() - 4) : name;
    for (const char* suffix : {"@2x.png", "@3x.png", ".png", ""}) {
        std::string path = resourcePath("images/" + base + suffix);
        // isResourceName goes by this list without opening the files, so a directory left in it
        // would count as a picture.
        if (fileExists(path) && !isDirectory(path)) paths.push_back(std::move(path));
    }
    return paths;
}

// The set folds repeated names into one entry.
void recordNotFound(const std::string& name) {
    auto& names = notFound();
    std::lock_guard lock(notFoundMutex());
    names.insert(name);
}

// Images with pixels by identifier, for the simulator to fetch (a lock of
// their own: named images are decoded under the cache's).
std::mutex& identifierMutex() {
    static std::mutex m;
    return m;
}
// Guarded by identifierMutex. The pointers are weak so that being listed does not keep an image
// and its pixels alive; remember sweeps out the dead entries.
std::map<std::string, std::weak_ptr<UIImage>>& byIdentifier() {
    static std::map<std::string, std::weak_ptr<UIImage>> images;
    return images;
}

// libjpeg reports errors through exit(); ours jumps back to the caller.
struct JpegError {
    // Must stay the first member: libjpeg holds only a pointer to mgr, and jpegFail casts that
    // pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg does not expect error_exit to return. The function that called setjmp on this jump
// buffer must still be running when an error arrives.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Damage that libjpeg can work around arrives here as a warning and is ignored, so a JPEG cut
// short may still decode to a picture.
void jpegQuiet(j_common_ptr, int) {}
void jpegNoMessage(j_common_ptr) {}

// libjpeg's errors come back through `err` and nothing is printed.
template <class Info>
void quietErrors(Info& info, JpegError& err) {
    // jpeg_std_error fills in every handler, so ours must be set after it. The whole function must
    // run before the create call, which can already report an error.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.mgr.output_message = jpegNoMessage;
}

// Tests the start marker and the first byte of the marker after it; the size comes first so that
// short data is not read past its end. Whatever fails this test is handed to the PNG decoder,
// which refuses what is not PNG.
bool isJPEG(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// w, h and out are set only after the last row has been read, so a failure leaves them as the
// caller had them.
bool decodeJPEG(const std::uint8_t* data, std::size_t size, int& w, int& h, std::vector<std::uint8_t>& out) {
    jpeg_decompress_struct info{};
    JpegError err{};
    quietErrors(info, err);
    // setjmp gives 0 on the first pass and 1 when jpegFail jumps back. As info starts zeroed,
    // destroying it is harmless even if the create call is what failed.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // The limit is checked before the buffer is allocated: at 16384 by 16384 with 4 bytes a pixel
    // it is 1 GiB at most.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        info.image_width > 16384 || info.image_height > 16384) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must stand between reading the header, which sets the default output colours, and the start
    // of decompression, which fixes them. JPEG has no alpha; libjpeg-turbo fills the fourth byte
    // with 255, so these pictures are opaque.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the
        // row: in a picture 10 pixels wide, row 3 starts at byte 120.
        JSAMPROW row = px.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    out = std::move(px);
    return true;
}

// Unlike decodeJPEG, a failed read can leave out resized and partly filled. Pixels::get overwrites
// it then, and imageWithData drops it.
bool decodePNG(const std::uint8_t* data, std::size_t size, int& w, int& h, std::vector<std::uint8_t>& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // Set between the two reading steps: the first has parsed the header, and the second converts
    // whatever the file holds to this 8-bit layout.
    image.format = PNG_FORMAT_RGBA;
    // Refuse absurd dimensions before allocating (a damaged or hostile file).
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    out.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    return true;
}

// The size a picture's header gives, without decoding its pixels.
std::optional<std::pair<int, int>> headerSize(const std::uint8_t* data, std::size_t size) {
    if (isJPEG(data, size)) {
        jpeg_decompress_struct info{};
        JpegError err{};
        quietErrors(info, err);
        if (setjmp(err.jump)) {
            jpeg_destroy_decompress(&info);
            return std::nullopt;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        std::optional<std::pair<int, int>> wh;
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.image_width > 0 && info.image_height > 0 &&
            info.image_width <= 16384 && info.image_height <= 16384) {
            // The size must be the one decodeJPEG will report, because Pixels::get blanks a
            // picture whose decoded size differs. Hence the same colour space, limits and output
            // dimensions as there.
            info.out_color_space = JCS_EXT_RGBA;
            jpeg_calc_output_dimensions(&info);
            wh = std::pair(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
        }
        jpeg_destroy_decompress(&info);
        return wh;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return std::nullopt;
    // Frees libpng's reading state but leaves width and height in the struct, which the next lines
    // still use.
    png_image_free(&image);
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) return std::nullopt;
    return std::pair(static_cast<int>(image.width), static_cast<int>(image.height));
}

double scaleOfFileName(const std::string& path) {
    if (contains(path, "@3x")) return 3;
    if (contains(path, "@2x")) return 2;
    return 1;
}
}  // namespace

// The pixels, or the file bytes they are decoded from when first asked for
// (once, whichever thread asks first).
struct UIImage::Pixels {
    // Set when the image is made, so hasPicture needs no decoding. It stays true when the bytes
    // later fail to decode.
    bool any = false;
    std::once_flag once;
    // Filled only by resourceFile, and emptied by the first get.
    Bytes encoded;
    std::vector<std::uint8_t> rgba;

    // Expects the size of the image that owns the pixels; only the first call uses it. Images
    // sharing this block have the same size, so it does not matter which of them asks first.
    const std::vector<std::uint8_t>& get(int width, int height) {
        std::call_once(once, [&] {
            // Nothing to decode: rgba was given by imageWithPixels, or there is no picture and it
            // stays empty.
            if (encoded.empty()) return;
            int w = 0, h = 0;
            bool ok = isJPEG(encoded.data(), encoded.size()) ? decodeJPEG(encoded.data(), encoded.size(), w, h, rgba)
                                                             : decodePNG(encoded.data(), encoded.size(), w, h, rgba);
            // Keeps rgba at width * height * 4 bytes whatever the file held, since encoders and
            // cropping read that much without checking. A broken 2 by 3 picture becomes 24 zero
            // bytes.
            if (!ok || w != width || h != height) rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
            // Swapping with a temporary gives the memory back; clear() would keep the capacity for
            // the image's life.
            Bytes().swap(encoded);
        });
        return rgba;
    }

    // A flag apart from once, because isOpaque calls get from inside its own call_once, and
    // entering the same flag again there would deadlock.
    std::once_flag opaqueOnce;
    bool opaque = false;
    bool isOpaque(int width, int height) {
        std::call_once(opaqueOnce, [&] {
            const auto& px = get(width, height);
            opaque = !px.empty();
            // Looks at the alpha bytes, at 3, 7, 11 and so on, and stops at the first that is not
            // 255.
            for (std::size_t i = 3; opaque && i < px.size(); i += 4) opaque = px[i] == 255;
        });
        return opaque;
    }
};

// Makes an image with no picture and zero size. The factories fill it in, and imageNamed uses it
// as it is for a missing name.
UIImage::UIImage() : id_(nextImageID++), pixels_(std::make_shared<Pixels>()) {}

bool UIImage::hasPicture() const { return pixels_->any; }

// Const, yet the first call may decode the file. The reference points into the shared Pixels, so
// it is valid only while some image sharing them lives.
const std::vector<std::uint8_t>& UIImage::rgba() const { return pixels_->get(width_, height_); }

bool UIImage::isOpaque() const { return pixels_->isOpaque(width_, height_); }

std::shared_ptr<UIImage> UIImage::imageWithPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                                  double scale) {
    // The signs are tested before the casts, where a negative number would turn into a huge one. A
    // 2 by 3 picture must bring exactly 24 bytes.
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        rgba.size() != static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) * 4)
        return nullptr;
    auto img = std::make_shared<UIImage>();
    // size() divides by the scale, so zero and negative values are replaced by 1.
    img->width_ = pixelWidth, img->height_ = pixelHeight, img->scale_ = scale > 0 ? scale : 1;
    img->pixels_->rgba = std::move(rgba);
    img->pixels_->any = true;
    return remember(img);
}

// Reads the whole file but parses only the header. A nullptr sends imageNamed on to the next
// candidate file.
std::shared_ptr<UIImage> UIImage::resourceFile(const std::string& path) {
    auto text = readFile(path);
    if (!text) return nullptr;
    auto data = reinterpret_cast<const std::uint8_t*>(text->data());
    auto wh = headerSize(data, text->size());
    if (!wh) return nullptr;
    auto img = std::make_shared<UIImage>();
    img->width_ = wh->first, img->height_ = wh->second, img->scale_ = scaleOfFileName(path);
    img->pixels_->encoded.assign(data, data + text->size());
    img->pixels_->any = true;
    return remember(img);
}

// Takes identifierMutex itself, so callers must not hold it. The same pointer is returned so that
// factories can end with this call.
std::shared_ptr<UIImage> UIImage::remember(std::shared_ptr<UIImage> image) {
    std::lock_guard lock(identifierMutex());
    auto& images = byIdentifier();
    // The only place where dead entries leave the map. Each new image walks the whole map, so the
    // cost grows with the number of live images.
    std::erase_if(images, [](const auto& e) { return e.second.expired(); });
    images[image->identifier()] = image;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithIdentifier(const std::string& identifier) {
    std::lock_guard lock(identifierMutex());
    auto it = byIdentifier().find(identifier);
    // lock() gives nullptr for an image that has died but has not been swept out yet.
    return it == byIdentifier().end() ? nullptr : it->second.lock();
}

// Decodes at once, unlike resourceFile, so the caller learns here whether the data is good.
std::shared_ptr<UIImage> UIImage::imageWithData(const Bytes& data, double scale) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    if (data.empty()) return nullptr;
    bool ok = isJPEG(data.data(), data.size()) ? decodeJPEG(data.data(), data.size(), w, h, px)
                                               : decodePNG(data.data(), data.size(), w, h, px);
    if (!ok) return nullptr;
    return imageWithPixels(w, h, std::move(px), scale);
}

// Goes round the named cache: each call reads and decodes the file again and gives a new image
// without a name.
std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    auto text = readFile(path);
    if (!text) return nullptr;
    return imageWithData(Bytes(text->begin(), text->end()), scaleOfFileName(path));
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    std::shared_ptr<UIImage> img;
    {
        // Held from the lookup to the insertion, so two threads asking for the same new name get
        // one image.
        std::lock_guard lock(cacheMutex());
        auto& cache = namedCache();
        if (auto it = cache.find(name); it != cache.end()) {
            img = it->second;
        } else {
            // A file that cannot be read or whose header is refused does not end the search: a
            // damaged @2x file falls back to the @3x or plain one.
            for (const auto& path : resourcePathsOfName(name)) {
                img = resourceFile(path);
                if (img) break;
            }
            if (!img) img = std::make_shared<UIImage>();
            img->name_ = name;
            cache[name] = img;
        }
    }
    // Runs on cache hits too, so a missing name asked for again after the record was emptied is
    // recorded again. The cache's lock is already released, so the two locks are not nested.
    if (!img->hasPicture()) recordNotFound(name);
    return img;
}

// Goes by the files' existence alone. A damaged file counts here although imageNamed may then give
// an image without a picture.
bool UIImage::isResourceName(const std::string& name) { return !name.empty() && !resourcePathsOfName(name).empty(); }

std::set<std::string> UIImageNamesNotFound() {
    auto& names = notFound();
    std::lock_guard lock(notFoundMutex());
    // Returns a copy, made before the lock is released.
    return names;
}

void UIImageForgetNamesNotFound() {
    auto& names = notFound();
    std::lock_guard lock(notFoundMutex());
    names.clear();
}

// Images held elsewhere live on. The next imageNamed reads the file again and gives a new object
// with a new identifier.
void UIImage::clearNamedCache() {
    std::lock_guard lock(cacheMutex());
    namedCache().clear();
}

// In points: 88 by 44 pixels at scale 2 give 44 by 22.
CGSize UIImage::size() const { return {width_ / scale_, height_ / scale_}; }

// Copies everything but the identifier, which the constructor has just made new. Pixels are
// shared, not copied, so decoding through either image serves both. Without a picture the copy is
// not listed, as imageWithIdentifier gives only images with pixels.
std::shared_ptr<UIImage> UIImage::derived() const {
    auto img = std::make_shared<UIImage>();
    img->name_ = name_, img->width_ = width_, img->height_ = height_, img->scale_ = scale_;
    img->pixels_ = pixels_, img->capInsets_ = capInsets_, img->renderingMode_ = renderingMode_;
    return hasPicture() ? remember(img) : img;
}

// The given insets replace those of the source image; they are not added.
std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const {
    auto img = derived();
    img->capInsets_ = insets;
    return img;
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const {
    CGSize s = size();
    // With a left cap of 9 on an image 20 points wide, the right inset becomes 20 - 9 - 1 = 10,
    // which leaves one point to stretch. A cap of 0 leaves both insets of its axis at 0, so that
    // whole axis stretches. A cap wider than the image gives 0 on the far side, not a negative
    // inset.
    UIEdgeInsets insets{static_cast<CGFloat>(topCapHeight), static_cast<CGFloat>(leftCapWidth), 0, 0};
    if (topCapHeight > 0) insets.bottom = std::max<CGFloat>(0, s.height - topCapHeight - 1);
    if (leftCapWidth > 0) insets.right = std::max<CGFloat>(0, s.width - leftCapWidth - 1);
    return resizableImageWithCapInsets(insets);
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    auto img = derived();
    img->renderingMode_ = mode;
    return img;
}

std::string UIImage::description() const {
    if (!name_.empty()) return name_;
    return identifier() + " " + NSStringFromCGSize(size());
}

Bytes UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image || !image->hasPicture()) return {};
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image->pixelWidth());
    out.height = static_cast<png_uint_32>(image->pixelHeight());
    out.format = PNG_FORMAT_RGBA;
    // Written once into a buffer as large as the PNG can be: asking libpng
    // for the size first compresses the whole picture a second time.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(out);
    // A plain new[] leaves the bytes unset, where a vector would first fill this worst-case size
    // with zeros.
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
    // size goes in as the buffer's capacity and comes back as the length written, which is what
    // the return below copies. The row stride of 0 means rows without gaps, as rgba keeps them.
    if (!png_image_write_to_memory(&out, buffer.get(), &size, 0, image->rgba().data(), 0, nullptr)) return {};
    return Bytes(buffer.get(), buffer.get() + size);
}

namespace {
// libpng calls this repeatedly with pieces of the file; the io pointer is the Bytes given to
// png_set_write_fn.
void appendPNGBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void quietPNGWarning(png_structp, png_const_charp) {}
// libpng requires that its error function does not return; this jumps to the setjmp in
// UIImageQuickPNGRepresentation.
[[noreturn]] void failPNGWrite(png_structp png, png_const_charp) { png_longjmp(png, 1); }
}  // namespace

Bytes UIImageQuickPNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image || !image->hasPicture()) return {};
    const auto& rgba = image->rgba();
    const auto width = static_cast<png_uint_32>(image->pixelWidth());
    const auto height = static_cast<png_uint_32>(image->pixelHeight());
    // Pointers into the image's own pixels, not copies. rows and out are made before the setjmp,
    // so a jump back skips neither destructor.
    std::vector<png_const_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t(y) * width * 4;
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failPNGWrite, quietPNGWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // A null info goes straight to the cleanup, which accepts it. Later libpng errors come back
    // here through failPNGWrite and give empty data.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPNGBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), height);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double compressionQuality) {
    if (!image || !image->hasPicture()) return {};
    jpeg_compress_struct info{};
    JpegError err{};
    quietErrors(info, err);
    // Given null and zero, jpeg_mem_dest allocates the output with malloc and grows it as needed,
    // hence std::free and not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image->pixelWidth());
    info.image_height = static_cast<JDIMENSION>(image->pixelHeight());
    // The input layout must be set before jpeg_set_defaults, which derives the file's colour space
    // from it. The quality must come after, because the defaults set one too.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    // 0.8 gives 80, and anything above 1 counts as 100. A quality of 0 is raised to 1 on the next
    // line, the lowest on libjpeg's scale.
    int quality = static_cast<int>(std::clamp(compressionQuality, 0.0, 1.0) * 100 + 0.5);
    jpeg_set_quality(&info, std::max(1, quality), TRUE);
    jpeg_start_compress(&info, TRUE);
    const auto& px = image->rgba();
    while (info.next_scanline < info.image_height) {
        auto row =
            const_cast<JSAMPROW>(px.data() + static_cast<std::size_t>(info.next_scanline) * info.image_width * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, and the data must be copied
    // before the free below.
    Bytes data(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return data;
}

std::shared_ptr<UIImage> CGImageCreateWithImageInRect(const std::shared_ptr<UIImage>& image, const CGRect& rect) {
    if (!image || !image->hasPicture()) return nullptr;
    auto whole = [](CGFloat v) { return static_cast<long long>(v); };  // toward zero
    long long x0 = whole(rect.origin.x), y0 = whole(rect.origin.y);
    // The far edges are worked out before the origin is clamped, so a part outside is cut off and
    // not shifted in. On a 10 by 10 picture the rectangle at (-2, 1), 5 wide and 4 high, covers x
    // 0 to 3 and y 1 to 5: a result of 3 by 4.
    long long x1 = x0 + whole(rect.size.width), y1 = y0 + whole(rect.size.height);
    x0 = std::max(0LL, x0), y0 = std::max(0LL, y0);
    x1 = std::min<long long>(image->pixelWidth(), x1), y1 = std::min<long long>(image->pixelHeight(), y1);
    // Catches rectangles beside the picture as well as those of zero or negative size.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    const auto& src = image->rgba();
    for (int y = 0; y < h; ++y) {
        // y0 and x0 are long long, so the offset is computed in 64 bits. In the example above the
        // first row starts at byte (1 * 10 + 0) * 4 = 40.
        auto from = src.begin() + static_cast<std::ptrdiff_t>(((y0 + y) * image->pixelWidth() + x0) * 4);
        std::copy(from, from + w * 4, out.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    }
    // The result owns its copied pixels; the name, cap insets and rendering mode of the source are
    // not carried over.
    return UIImage::imageWithPixels(w, h, std::move(out), image->scale());
}

}  // namespace pf
