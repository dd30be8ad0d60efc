// A PNG file of 8-bit RGB pixels, for the drawings the workshop's tests and bench/workshop.js
// give the page.
'use strict';

const zlib = require('zlib');

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// `pixel(x, y)` gives 0xRRGGBB.
function png(width, height, pixel) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = Buffer.alloc(height * (1 + width * 3));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = y * (1 + width * 3) + 1 + x * 3, rgb = pixel(x, y);
      rows[at] = rgb >> 16;
      rows[at + 1] = (rgb >> 8) & 0xFF;
      rows[at + 2] = rgb & 0xFF;
    }
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                        chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)),
                        chunk('IEND', Buffer.alloc(0))]);
}

// A black PNG of `width` x `height`, however large, made without its rows in memory: each row's
// deflate block begins afresh (a full flush), so one block stands for every row.
function blackPng(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rowBytes = 1 + width * 3;
  const row = zlib.deflateRawSync(Buffer.alloc(rowBytes), { finishFlush: zlib.constants.Z_FULL_FLUSH });
  // Adler-32 of zero bytes: a stays 1, b grows by 1 a byte.
  const checksum = Buffer.alloc(4);
  checksum.writeUInt32BE(((Number((BigInt(rowBytes) * BigInt(height)) % 65521n) << 16) | 1) >>> 0);
  const stream = Buffer.concat([Buffer.from([0x78, 0x01]), ...Array(height).fill(row), Buffer.from([0x03, 0x00]), checksum]);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                        chunk('IHDR', header), chunk('IDAT', stream), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { png, blackPng };
