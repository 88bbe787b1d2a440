// Reads the pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced), enough for the
// tests to look at what the page showed.
import zlib from "node:zlib";

export function decodePng(buffer) {
  const b = Buffer.from(buffer);
  if (b.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < b.length) {
    const length = b.readUInt32BE(at);
    const type = b.toString("ascii", at + 4, at + 8);
    const body = b.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], color = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (color !== 2 && color !== 6))
        throw new Error(`PNG kind not read here (depth ${depth}, colour ${color})`);
      channels = color === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += up;
      else if (filter === 3) v += (a + up) >> 1;
      else if (filter === 4) {
        const p = a + up - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      rgba[o] = line[x * channels];
      rgba[o + 1] = line[x * channels + 1];
      rgba[o + 2] = line[x * channels + 2];
      rgba[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(previous);
  }
  const pixel = (x, y) => {
    const o = (y * width + x) * 4;
    return [rgba[o], rgba[o + 1], rgba[o + 2]];
  };
  return { width, height, rgba, at: pixel };
}

// How many pixels of the box (fractions of the picture: x0, y0, x1, y1, from the top left)
// `match(r, g, b, x, y)` accepts.
export function countPixels(picture, box, match) {
  const [x0, y0, x1, y1] = [box[0] * picture.width, box[1] * picture.height,
    box[2] * picture.width, box[3] * picture.height].map(Math.round);
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const o = (y * picture.width + x) * 4;
      if (match(picture.rgba[o], picture.rgba[o + 1], picture.rgba[o + 2], x, y)) ++n;
    }
  return n;
}

// The share of one row's pixels (a fraction of the height from the top) that are black.
export function blackShare(picture, rowFraction) {
  const y = Math.min(picture.height - 1, Math.round(rowFraction * picture.height));
  let n = 0;
  for (let x = 0; x < picture.width; ++x) {
    const o = (y * picture.width + x) * 4;
    if (picture.rgba[o] < 8 && picture.rgba[o + 1] < 8 && picture.rgba[o + 2] < 8) ++n;
  }
  return n / picture.width;
}
