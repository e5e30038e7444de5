#include "IdentityRead.h"

#include "DecoderIdentityDecoding.h"

namespace {

// The identity CVs as far as known, then the extra ones, each once.
QList<int> cvsToRead(const CvValues &read, const QList<int> &extraCvs)
{
    QList<int> cvs = identityCvsFor(read);
    for (const int cv : extraCvs) {
        if (!cvs.contains(cv))
            cvs.append(cv);
    }
    return cvs;
}

} // namespace

IdentityReadResult readIdentityCvs(CvChannel &channel, const QList<int> &extraCvs,
                                   const std::function<void(int, int)> &progress)
{
    IdentityReadResult result;
    // CV 9 joins the list once CV 29 has been read, so the list is worked out again each time.
    for (int done = 0;; ++done) {
        const QList<int> cvs = cvsToRead(result.values, extraCvs);
        if (done >= cvs.size())
            break;
        const int cv = cvs.at(done);
        const CvAnswer answer = channel.read(cv);
        if (answer.status == CvAnswerStatus::Cancelled) {
            result.cancelled = true;
            result.unread.insert(cv, answer.status);
            break;
        }
        if (answer.isOk())
            result.values.insert(cv, answer.value);
        else
            result.unread.insert(cv, answer.status);
        if (progress)
            progress(done + 1, int(cvsToRead(result.values, extraCvs).size()));
    }
    return result;
}
