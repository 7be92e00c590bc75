// The picture checker of the end-to-end scripts: grabs the X screen and answers questions about pictures in one call.
//
//   vbpicture STEP...          the steps run in order; each question prints one line:
//     grab FILE                   takes the root window of $DISPLAY into FILE (.ppm, or .png); prints nothing
//     save FILE FILE              writes the first picture to the second file (.ppm, or .png); prints nothing
//     mean FILE REGION            the mean of r, g and b over the region, 0..1
//     count FILE REGION TEST      how many pixels of the region pass TEST, an expression over r, g and b (0..1)
//                                 with numbers, + - * /, comparisons, && || and abs()
//     bands FILE                  the bands of rows that hold lit pixels, top to bottom, as "first-last" pairs
//     changed FILE FILE REGION    how many pixels of the region differ by more than 1% in any channel
//
// A FILE of "-" is the picture grabbed last. A REGION is WxH+X+Y, or "all". The measures are those of the ImageMagick
// commands that the scripts used before:
// "-fx" tests, "-colorspace gray -threshold 6% -scale 1xH!" bands and "compare -metric AE -fuzz 1%".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top to bottom
};

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "vbpicture: %s\n", what.c_str());
    std::exit(2);
}

bool EndsWith(const std::string& text, const char* end)
{
    size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

Picture Grab()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the X display");
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        Fail("cannot read the screen");
    Picture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    // The masks say where each channel lies in a pixel; shift it to the top of a byte.
    auto shiftOf = [](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            shift++;
        }
        return shift;
    };
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    unsigned char* out = picture.rgb.data();
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            *out++ = static_cast<unsigned char>((pixel & image->red_mask) >> rs);
            *out++ = static_cast<unsigned char>((pixel & image->green_mask) >> gs);
            *out++ = static_cast<unsigned char>((pixel & image->blue_mask) >> bs);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return picture;
}

void Save(const Picture& picture, const std::string& path)
{
    if (EndsWith(path, ".png")) {
        if (!stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3))
            Fail("cannot write " + path);
        return;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Fail("cannot write " + path);
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    bool written = std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    if (std::fclose(file) != 0 || !written)
        Fail("cannot write " + path);
}

Picture Load(const std::string& path)
{
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels)
        Fail("cannot read " + path);
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

// Pictures named by the questions, each read once.
std::map<std::string, Picture> pictures;

std::string lastGrab;

const Picture& PictureOf(const std::string& name)
{
    const std::string& path = name == "-" ? lastGrab : name;
    if (path.empty())
        Fail("no picture was grabbed");
    auto found = pictures.find(path);
    if (found == pictures.end())
        found = pictures.emplace(path, Load(path)).first;
    return found->second;
}

Area AreaOf(const std::string& text, const Picture& picture)
{
    Area region{0, 0, picture.width, picture.height};
    if (text == "all")
        return region;
    if (std::sscanf(text.c_str(), "%dx%d+%d+%d", &region.width, &region.height, &region.x, &region.y) != 4 ||
        region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
        region.x + region.width > picture.width || region.y + region.height > picture.height)
        Fail("not a region inside the picture: " + text);
    return region;
}

// A test over one pixel's r, g and b, parsed once into a tree and evaluated per pixel in double precision.
struct Node {
    char op;  // '0' number, 'r' 'g' 'b' channels, 'a' abs, 'n' negate, else the binary operator ('&' '|' 'G' 'L' ...)
    double value = 0.0;
    std::unique_ptr<Node> left, right;
};

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    std::unique_ptr<Node> Parse()
    {
        std::unique_ptr<Node> node = Or();
        Skip();
        if (at_ != text_.size())
            Fail("cannot read the test at: " + text_.substr(at_));
        return node;
    }

private:
    const std::string& text_;
    size_t at_ = 0;

    void Skip()
    {
        while (at_ < text_.size() && text_[at_] == ' ')
            at_++;
    }

    bool Take(const char* token)
    {
        Skip();
        size_t n = std::strlen(token);
        if (text_.compare(at_, n, token) != 0)
            return false;
        at_ += n;
        return true;
    }

    static std::unique_ptr<Node> Join(char op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> Or()
    {
        std::unique_ptr<Node> node = And();
        while (Take("||"))
            node = Join('|', std::move(node), And());
        return node;
    }

    std::unique_ptr<Node> And()
    {
        std::unique_ptr<Node> node = Comparison();
        while (Take("&&"))
            node = Join('&', std::move(node), Comparison());
        return node;
    }

    std::unique_ptr<Node> Comparison()
    {
        std::unique_ptr<Node> node = Sum();
        // Two-character operators first, so that ">=" is not read as ">".
        static const struct {
            const char* token;
            char op;
        } operators[] = {{">=", 'g'}, {"<=", 'l'}, {"==", '='}, {"!=", '!'}, {">", 'G'}, {"<", 'L'}};
        for (const auto& candidate : operators)
            if (Take(candidate.token))
                return Join(candidate.op, std::move(node), Sum());
        return node;
    }

    std::unique_ptr<Node> Sum()
    {
        std::unique_ptr<Node> node = Product();
        for (;;) {
            if (Take("+"))
                node = Join('+', std::move(node), Product());
            else if (Take("-"))
                node = Join('-', std::move(node), Product());
            else
                return node;
        }
    }

    std::unique_ptr<Node> Product()
    {
        std::unique_ptr<Node> node = Unary();
        for (;;) {
            if (Take("*"))
                node = Join('*', std::move(node), Unary());
            else if (Take("/"))
                node = Join('/', std::move(node), Unary());
            else
                return node;
        }
    }

    std::unique_ptr<Node> Unary()
    {
        if (Take("-"))
            return Join('n', Unary(), nullptr);
        return Primary();
    }

    std::unique_ptr<Node> Primary()
    {
        if (Take("(")) {
            std::unique_ptr<Node> node = Or();
            if (!Take(")"))
                Fail("a bracket is not closed in: " + text_);
            return node;
        }
        if (Take("abs(")) {
            std::unique_ptr<Node> node = Join('a', Or(), nullptr);
            if (!Take(")"))
                Fail("a bracket is not closed in: " + text_);
            return node;
        }
        for (const char* channel : {"r", "g", "b"})
            if (Take(channel)) {
                auto node = std::make_unique<Node>();
                node->op = channel[0];
                return node;
            }
        Skip();
        const char* begin = text_.c_str() + at_;
        char* end = nullptr;
        double value = std::strtod(begin, &end);
        if (end == begin)
            Fail("cannot read the test at: " + text_.substr(at_));
        at_ += static_cast<size_t>(end - begin);
        auto node = std::make_unique<Node>();
        node->op = '0';
        node->value = value;
        return node;
    }
};

double Evaluate(const Node& node, const double rgb[3])
{
    switch (node.op) {
        case '0':
            return node.value;
        case 'r':
            return rgb[0];
        case 'g':
            return rgb[1];
        case 'b':
            return rgb[2];
        case 'a':
            return std::fabs(Evaluate(*node.left, rgb));
        case 'n':
            return -Evaluate(*node.left, rgb);
        default:
            break;
    }
    double a = Evaluate(*node.left, rgb);
    double b = Evaluate(*node.right, rgb);
    switch (node.op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            return a / b;
        case 'G':
            return a > b;
        case 'L':
            return a < b;
        case 'g':
            return a >= b;
        case 'l':
            return a <= b;
        case '=':
            return a == b;
        case '!':
            return a != b;
        case '&':
            return a != 0.0 && b != 0.0;
        default:
            return a != 0.0 || b != 0.0;  // '|'
    }
}

long Count(const Picture& picture, const Area& region, const Node& test)
{
    long count = 0;
    for (int y = region.y; y < region.y + region.height; y++) {
        const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + region.x) * 3];
        for (int x = 0; x < region.width; x++, p += 3) {
            const double rgb[3] = {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
            count += Evaluate(test, rgb) != 0.0;
        }
    }
    return count;
}

double Mean(const Picture& picture, const Area& region)
{
    double sum = 0.0;
    for (int y = region.y; y < region.y + region.height; y++) {
        const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + region.x) * 3];
        for (int x = 0; x < region.width * 3; x++)
            sum += p[x];
    }
    return sum / 255.0 / (3.0 * region.width * region.height);
}

// A row is lit when enough of its pixels have a Rec. 709 luma above 6%: their share, as a 16-bit level cut down to
// 8 bits, is not 0 (on a row of 640 pixels: at least 3).
std::string Bands(const Picture& picture)
{
    std::string bands;
    int start = -1;
    for (int y = 0; y <= picture.height; y++) {
        bool lit = false;
        if (y < picture.height) {
            long count = 0;
            const unsigned char* p = &picture.rgb[static_cast<size_t>(y) * picture.width * 3];
            for (int x = 0; x < picture.width; x++, p += 3) {
                double luma = 0.212656 * p[0] + 0.715158 * p[1] + 0.072186 * p[2];
                count += luma > 0.06 * 255.0;
            }
            lit = std::lround(65535.0 * count / picture.width) >= 257;
        }
        if (lit && start < 0)
            start = y;
        if (!lit && start >= 0) {
            bands += (bands.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(y - 1);
            start = -1;
        }
    }
    return bands;
}

// A pixel differs when any channel differs by more than 1% of full scale.
long Changed(const Picture& a, const Picture& b, const Area& region)
{
    if (a.width != b.width || a.height != b.height)
        Fail("the pictures differ in size");
    long count = 0;
    for (int y = region.y; y < region.y + region.height; y++) {
        size_t at = (static_cast<size_t>(y) * a.width + region.x) * 3;
        for (int x = 0; x < region.width; x++, at += 3) {
            bool differs = false;
            for (int c = 0; c < 3; c++)
                differs = differs || std::abs(a.rgb[at + c] - b.rgb[at + c]) > 0.01 * 255.0;
            count += differs;
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    auto next = [&](const char* what) -> const std::string& {
        if (i >= args.size())
            Fail(std::string("missing ") + what);
        return args[i++];
    };
    while (i < args.size()) {
        const std::string question = next("question");
        if (question == "grab") {
            const std::string path = next("file");
            Picture picture = Grab();
            Save(picture, path);
            pictures[path] = std::move(picture);
            lastGrab = path;
        } else if (question == "save") {
            const Picture& picture = PictureOf(next("file"));
            Save(picture, next("file"));
        } else if (question == "mean") {
            const Picture& picture = PictureOf(next("file"));
            std::printf("%.6f\n", Mean(picture, AreaOf(next("region"), picture)));
        } else if (question == "count") {
            const Picture& picture = PictureOf(next("file"));
            Area region = AreaOf(next("region"), picture);
            std::unique_ptr<Node> test = Parser(next("test")).Parse();
            std::printf("%ld\n", Count(picture, region, *test));
        } else if (question == "bands") {
            std::printf("%s\n", Bands(PictureOf(next("file"))).c_str());
        } else if (question == "changed") {
            const Picture& a = PictureOf(next("file"));
            const Picture& b = PictureOf(next("file"));
            std::printf("%ld\n", Changed(a, b, AreaOf(next("region"), a)));
        } else {
            Fail("unknown question: " + question);
        }
    }
    return 0;
}
