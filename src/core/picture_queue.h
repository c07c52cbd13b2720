#pragma once
// The pictures of the album being downloaded. Only the download job writes it, and only while no
// worker runs; the workers read it during a batch. So it has no lock.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velkado {

struct PictureQueue {
  // Entry i of the three lists belongs to picture i; they always have the same length.
  std::vector<std::u16string> pictureUrls;     // an address, or an address, CR LF and a fallback
  std::vector<std::u16string> fileNames;       // relative to albumFolder, or absolute ("/" first)
  std::vector<std::u16string> requestHeaders;  // extra headers per picture; for JD the Referer
  std::u16string albumFolder;                  // ends with "/"
  // Entry i is true for a picture an unfinished earlier download left whole on disk under its
  // name: it is not fetched again.
  std::vector<bool> alreadySaved;
  // Of the album being listed: what its folder's record of an unfinished download says is there,
  // by address (read with the album's history).
  std::unordered_map<std::u16string, std::u16string> savedBefore;

  // An album can queue 65,535 pictures, many of one name: looking names up must not scan the list.
  // The first entry of each file name with A-Z folded; kept by AppendPicture, ResetPictures and
  // IndexFileNames.
  std::unordered_map<std::u16string, std::int32_t> nameIndex;
  // Per name FinalFileName counted for (A-Z folded), a counter below which every "(n)" is queued.
  std::unordered_map<std::u16string, unsigned> counterFloor;
};

// An entry of pictureUrls with a fallback, and its two parts: the address fetched first, and the
// one fetched instead when the first fails (empty when the entry has none).
inline constexpr char16_t kFallbackSeparator[] = u"\r\n";
std::u16string EntryWithFallback(const std::u16string& first, const std::u16string& fallback);
std::u16string FirstAddress(const std::u16string& entry);
std::u16string FallbackAddress(const std::u16string& entry);

void ResetPictures(PictureQueue& pictures);
void AppendPicture(PictureQueue& pictures, const std::u16string& url, const std::u16string& fileName,
                   const std::u16string& headers, bool alreadySaved = false);
std::int32_t PictureCount(const PictureQueue& pictures);
// Index of the first file name equal to `name` with only A-Z folded, or -1.
std::int32_t FindFileName(const PictureQueue& pictures, const std::u16string& name);
// Builds the name index afresh, after file names were changed in place.
void IndexFileNames(PictureQueue& pictures);

}  // namespace velkado
